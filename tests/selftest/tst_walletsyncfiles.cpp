// The names and texts the wallet sync self-test writes for its driver.
#include "selftest/WalletSyncFiles.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Both tests are table-driven: Qt Test runs each one once per row of its _data partner, and QTEST
// compares the result with that row's expected column. A new case needs only a new row.
class WalletSyncFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a reason from the store that leaves the output folder, hides the picture or makes
    // a name the file system refuses.
    void walletShotName_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("why");
        QTest::addColumn<int>("coins");
        QTest::addColumn<QString>("name");
        // The number is padded to two digits, so 4 gives L04, while 12 below stays L12.
        QTest::newRow("plain reason") << 4 << u"purchase"_s << 1300
                                      << u"L04-wallet-purchase-1300.png"_s;
        // Without a reason the word snapshot fills its place, so the name keeps all its parts.
        QTest::newRow("empty reason") << 5 << QString() << 0 << u"L05-wallet-snapshot-0.png"_s;
        QTest::newRow("two digits") << 12 << u"gift_2.b"_s << 7 << u"L12-wallet-gift_2.b-7.png"_s;
        QTest::newRow("path parts") << 6 << u"../../x/y"_s << 1 << u"L06-wallet-..-..-x-y-1.png"_s;
        QTest::newRow("spaces, colon, backslash")
            << 7 << u"a b:c\\d"_s << 2 << u"L07-wallet-a-b-c-d-2.png"_s;
        // Chained arg() calls could take a reason like this for their own placeholders. Here each
        // percent sign becomes a dash and the digits stay.
        QTest::newRow("placeholder text") << 8 << u"%1%2"_s << 3 << u"L08-wallet--1-2-3.png"_s;
        // Each of the two non-ASCII characters becomes one dash; the third dash is the separator
        // before the coins.
        QTest::newRow("non-ASCII") << 9 << u"café☕"_s << 4 << u"L09-wallet-caf---4.png"_s;
        QTest::newRow("negative coins") << 10 << u"refund"_s << -5
                                        << u"L10-wallet-refund--5.png"_s;
        // Only 40 of the 300 letters are kept, and the coins still follow them.
        QTest::newRow("long reason") << 11 << QString(300, u'r') << 1
                                     << u"L11-wallet-%1-1.png"_s.arg(QString(40, u'r'));
    }

    void walletShotName()
    {
        QFETCH(int, number);
        QFETCH(QString, why);
        QFETCH(int, coins);
        QTEST(WalletSyncFiles::walletShotName(number, why, coins), "name");
    }

    // Catches the player's e-mail address (and the provider) reaching the event log.
    void verifyAddressForLog_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("logged");
        QTest::newRow("query")
            << u"https://quennith.net/link?provider=email&email=ari%40example.com"_s
            << u"https://quennith.net/link"_s;
        // The user name, password and fragment go, but the port and path stay.
        QTest::newRow("fragment and user info")
            << u"http://user:pw@127.0.0.1:4000/device#ari@example.com"_s
            << u"http://127.0.0.1:4000/device"_s;
        QTest::newRow("nothing to drop") << u"http://127.0.0.1:4000/device"_s
                                         << u"http://127.0.0.1:4000/device"_s;
    }

    void verifyAddressForLog()
    {
        QFETCH(QString, url);
        QTEST(WalletSyncFiles::verifyAddressForLog(url), "logged");
    }
};

QTEST_GUILESS_MAIN(WalletSyncFilesTest)
#include "tst_walletsyncfiles.moc"
