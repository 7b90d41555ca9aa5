// What the launcher adds to the store's sign-in page and how it names this device.
#include "platform/Platform.h"
#include "services/DeviceSignInPage.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Checks two functions: verifyPageWithProvider, which appends the chosen provider and email to the
// sign-in page's address, and deviceSignInLabel, which names this device by its operating system.
// Both mostly run as tables: a slot ending in _data fills the rows and the slot of the same name
// runs once for each. The label test pins the system through a static call that outlasts the test,
// so cleanup lifts the pin after every row.
class DeviceSignInPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Platform::pinOsForTesting(std::nullopt); }

    // Catches a provider spelled otherwise adding a parameter, a broken query separator and an
    // address sent unescaped or uncut.
    void verifyPage_data()
    {
        QTest::addColumn<QString>("verifyUrl");
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("page");
        const QString base = u"https://quennith.net/device"_s;
        QTest::newRow("no provider") << base << QString() << u"a@b.c"_s << base;
        QTest::newRow("discord") << base << u"discord"_s << QString() << base + u"?via=discord"_s;
        QTest::newRow("discord after a query") << base + u"?code=AB"_s << u"discord"_s << QString()
                                               << base + u"?code=AB&via=discord"_s;
        // The provider is matched case-sensitively, so a capital letter makes it unknown and the
        // address stays as it was.
        QTest::newRow("capital Discord") << base << u"Discord"_s << QString() << base;
        QTest::newRow("google sends nothing") << base << u"google"_s << QString() << base;
        // An empty address is not refused: the query is appended to nothing.
        QTest::newRow("empty page") << QString() << u"discord"_s << QString() << u"?via=discord"_s;
        // The spaces around the address are trimmed before escaping, and the plus becomes %2B
        // because a bare plus in a query is often read as a space.
        QTest::newRow("email escaped") << base << u"email"_s << u" wren+test@example.org "_s
                                       << base + u"?via=email&email=wren%2Btest%40example.org"_s;
        // Trimming leaves nothing here, so the email parameter is dropped altogether and not sent
        // empty.
        QTest::newRow("email of spaces")
            << base << u"email"_s << u"   "_s << base + u"?via=email"_s;
        // Escaping works on UTF-8 bytes: é is the two bytes C3 A9 and so gives %C3%A9.
        QTest::newRow("unreserved kept, rest escaped")
            << base << u"email"_s << u"a-b.c_d~e f&g=h/é"_s
            << base + u"?via=email&email=a-b.c_d~e%20f%26g%3Dh%2F%C3%A9"_s;
        QTest::newRow("email with discord ignored")
            << base << u"discord"_s << u"a@b.c"_s << base + u"?via=discord"_s;
    }
    void verifyPage()
    {
        QFETCH(QString, verifyUrl);
        QFETCH(QString, provider);
        QFETCH(QString, email);
        QTEST(verifyPageWithProvider(verifyUrl, provider, email), "page");
    }

    // Catches an address longer than 200 characters going out whole, or cut inside a character.
    void longEmailCut()
    {
        const QString email = QString(250, u'w');
        const QString page = verifyPageWithProvider(u"https://x.example/d"_s, u"email"_s, email);
        QVERIFY(page.endsWith(u"&email="_s + QString(200, u'w')));

        // The emoji takes two UTF-16 units, so the text has 199 + 2 + 1 = 202. A plain cut at 200
        // would keep half of the emoji; the whole character has to go, leaving 199.
        const QString emoji = QString(199, u'w') + QString::fromUtf8("\xF0\x9F\x98\x80") + u'x';
        const QString cut = verifyPageWithProvider(u"https://x.example/d"_s, u"email"_s, emoji);
        QVERIFY(cut.endsWith(u"&email="_s + QString(199, u'w')));
    }

    // Catches the store listing this device under the wrong system.
    void label_data()
    {
        QTest::addColumn<Platform::Os>("os");
        QTest::addColumn<QString>("label");
        QTest::newRow("windows") << Platform::Os::Windows << u"Halvoran Launcher (Windows)"_s;
        QTest::newRow("mac") << Platform::Os::MacOs << u"Halvoran Launcher (Mac)"_s;
        QTest::newRow("linux") << Platform::Os::Linux << u"Halvoran Launcher (Linux)"_s;
    }
    void label()
    {
        QFETCH(Platform::Os, os);
        Platform::pinOsForTesting(os);
        QTEST(deviceSignInLabel(), "label");
    }
};

QTEST_GUILESS_MAIN(DeviceSignInPageTest)
#include "tst_devicesigninpage.moc"
