/*
 * Checks row by row which typed email addresses are accepted and in what form: acceptance_data()
 * feeds acceptance(), which hands the typed text to acceptedEmailAddress() and compares the
 * result.
 */
#include "ui/logic/EmailAddress.h"

#include <QTest>

using namespace Qt::StringLiterals;

class EmailAddressTest : public QObject
{
    Q_OBJECT

private slots:
    void acceptance_data();
    void acceptance();
};

// A wrong verdict either sends a useless address to the store or refuses a good one.
void EmailAddressTest::acceptance_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("accepted"); // empty: refused
    QTest::newRow("plain") << u"ava@example.com"_s << u"ava@example.com"_s;
    QTest::newRow("blanks around are trimmed") << u"  ava@example.com\t"_s << u"ava@example.com"_s;
    QTest::newRow("two characters after the dot") << u"a@b.io"_s << u"a@b.io"_s;
    QTest::newRow("subdomain") << u"a.b+c@mail.example.co.uk"_s << u"a.b+c@mail.example.co.uk"_s;
    // The limit for the part after the last dot: "io" above has two characters and passes, "c" has
    // one and is refused.
    QTest::newRow("one character after the dot") << u"a@b.c"_s << QString();
    QTest::newRow("blank inside") << u"av a@example.com"_s << QString();
    QTest::newRow("no at") << u"example.com"_s << QString();
    QTest::newRow("two ats") << u"a@b@example.com"_s << QString();
    QTest::newRow("no domain dot") << u"ava@localhost"_s << QString();
    QTest::newRow("nothing before the at") << u"@example.com"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void EmailAddressTest::acceptance()
{
    QFETCH(QString, typed);
    QFETCH(QString, accepted);
    const std::optional<QString> result = acceptedEmailAddress(typed);
    // An empty optional and one holding an empty string look the same here; the has_value() check
    // below tells them apart, so a refusal must be the empty optional.
    QCOMPARE(result.value_or(QString()), accepted);
    QCOMPARE(result.has_value(), !accepted.isEmpty());
}

QTEST_GUILESS_MAIN(EmailAddressTest)
#include "tst_emailaddress.moc"
