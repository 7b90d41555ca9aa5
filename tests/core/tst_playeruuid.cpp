/*
 * Checks the two spellings of a player's uuid. compactPlayerUuid is also a check: it gives 32
 * lower-case hex digits, or an empty string for text that isn't a uuid. dashedPlayerUuid gives the
 * 8-4-4-4-12 form, but text of the wrong length comes back trimmed and in lower case instead of
 * empty.
 */
#include "core/PlayerUuid.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestPlayerUuid : public QObject {
    Q_OBJECT

private slots:
    // Catches a uuid that is not 32 hex digits becoming a file name.
    void compactForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("compact");
        const QString plain = u"0123456789abcdef0123456789abcdef"_s;
        QTest::newRow("plain") << plain << plain;
        QTest::newRow("dashed upper-case with spaces")
            << u"  01234567-89AB-CDEF-0123-456789ABCDEF \n"_s << plain;
        QTest::newRow("31 digits") << plain.left(31) << QString();
        QTest::newRow("33 digits") << plain + u'0' << QString();
        // Right in length and wrong only in its last character, so the digits must be checked to
        // the end.
        QTest::newRow("not hex") << u"0123456789abcdef0123456789abcdeg"_s << QString();
        QTest::newRow("path") << u"../../../outside/evil"_s << QString();
        // Six characters of "../../" and 26 digits make 32, so a check of the length alone would
        // let this path through.
        QTest::newRow("path of 32 characters") << u"../../0123456789abcdef0123456789"_s
                                               << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void compactForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, compact);
        QCOMPARE(compactPlayerUuid(text), compact);
    }

    // Catches the web services being sent another spelling of the same player.
    void dashedForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("dashed");
        QTest::newRow("compact upper-case with spaces")
            << u" 0123456789ABCDEF0123456789ABCDEF "_s
            << u"01234567-89ab-cdef-0123-456789abcdef"_s;
        QTest::newRow("already dashed") << u"01234567-89AB-CDEF-0123-456789ABCDEF"_s
                                        << u"01234567-89ab-cdef-0123-456789abcdef"_s;
        // With its leading space this text has 32 characters, without it 31. It stays undashed
        // only if the length is taken after trimming.
        QTest::newRow("31 characters") << u" 0123456789ABCDEF0123456789ABCDE"_s
                                       << u"0123456789abcdef0123456789abcde"_s;
    }
    void dashedForm()
    {
        QFETCH(QString, text);
        QFETCH(QString, dashed);
        QCOMPARE(dashedPlayerUuid(text), dashed);
    }
};

QTEST_GUILESS_MAIN(TestPlayerUuid)
#include "tst_playeruuid.moc"
