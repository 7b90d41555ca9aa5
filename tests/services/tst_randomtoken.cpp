// Random tokens guard sign-in states and verifiers: they must have the promised length, use only
// characters that pass through a URL untouched, and never repeat.
#include "services/RandomToken.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class RandomTokenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lengthAndAlphabet_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("characters");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("one byte, partial draw") << 1 << 2;
        QTest::newRow("five bytes, one draw and a byte") << 5 << 7;
        QTest::newRow("18 bytes") << 18 << 24;
        QTest::newRow("32 bytes") << 32 << 43;
        QTest::newRow("negative") << -4 << 0;
    }

    void lengthAndAlphabet()
    {
        QFETCH(int, bytes);
        QFETCH(int, characters);
        const QString token = randomToken(bytes);
        QCOMPARE(token.size(), characters);
        static const QRegularExpression urlSafe(u"^[A-Za-z0-9_-]*$"_s);
        QVERIFY2(urlSafe.match(token).hasMatch(), qPrintable(token));
        const QByteArray decoded = QByteArray::fromBase64(
            token.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QCOMPARE(decoded.size(), qMax(bytes, 0));
    }

    // A generator seeded the same way each run, or a byte left unfilled, shows up as repeats.
    void tokensDoNotRepeat()
    {
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i)
            seen.insert(randomToken(5));
        QCOMPARE(seen.size(), 1000);
    }
};

QTEST_GUILESS_MAIN(RandomTokenTest)
#include "tst_randomtoken.moc"
