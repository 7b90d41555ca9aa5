/*
 * Checks the two decisions PackPaths makes about a file in a pack: whether its path may be written
 * below the game folder, and whether its download address is on an allowed host. Tables set
 * accepted inputs beside refused near misses, so a rule made too loose or too strict fails a row.
 * The host decision depends on HALVORAN_SERVICES_BASE, so those tests set or unset it before they
 * ask. The tests themselves write no pack file and fetch nothing.
 */
#include "TestEnvironment.h"
#include "content/PackPaths.h"

#include <QTest>

using namespace Qt::StringLiterals;

class PackPathsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A pack path that could leave the game folder, clash on Windows or touch the launcher's
    // own files would be written.
    void safePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("safe");
        QTest::newRow("mod") << u"mods/sodium.jar"_s << true;
        QTest::newRow("nested config") << u"config/sodium/options.json"_s << true;
        // A leading dot alone is fine, so the launcher's own dot folders further down must be
        // refused by name.
        QTest::newRow("hidden file") << u"config/.keep"_s << true;
        QTest::newRow("parent") << u"../options.txt"_s << false;
        // One step down and two up end one level above the game folder, although the path starts
        // harmlessly.
        QTest::newRow("parent inside") << u"mods/../../x.jar"_s << false;
        // Only a whole segment of dots climbs; a name with dots inside is a name.
        QTest::newRow("double dot in a name") << u"config/a..b.txt"_s << true;
        QTest::newRow("name starting with two dots") << u"config/..a"_s << true;
        // This would end in the game folder itself, not outside it; a climbing segment is refused
        // whatever the net depth.
        QTest::newRow("parent at the end") << u"mods/.."_s << false;
        QTest::newRow("three dots") << u"mods/.../x.jar"_s << false;
        QTest::newRow("parent behind a dot folder") << u"./../x.jar"_s << false;
        QTest::newRow("absolute") << u"/etc/passwd"_s << false;
        QTest::newRow("drive") << u"C:/x.jar"_s << false;
        // On NTFS a colon after a file name addresses an alternate data stream of that file.
        QTest::newRow("colon stream") << u"mods/x.jar:evil"_s << false;
        // Windows takes a backslash as a separator, other systems as part of a name, so the same
        // path would mean two things.
        QTest::newRow("backslash") << u"mods\\x.jar"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("empty segment") << u"mods//x.jar"_s << false;
        QTest::newRow("dot segment") << u"mods/./x.jar"_s << false;
        QTest::newRow("trailing slash") << u"mods/"_s << false;
        // Windows ties device names to the part before the extension, so con.jar still means the
        // console.
        QTest::newRow("reserved name") << u"mods/con.jar"_s << false;
        QTest::newRow("reserved folder any case") << u"Lpt1/x.jar"_s << false;
        // Windows drops dots and blanks at the end of a name, so this would open the wallet file
        // itself.
        QTest::newRow("trailing dot") << u"config/halvoran-wallet.json."_s << false;
        QTest::newRow("trailing space") << u"mods/x.jar "_s << false;
        QTest::newRow("wallet file") << u"config/halvoran-wallet.json"_s << false;
        QTest::newRow("wallet file other case") << u"Config/Halvoran-Wallet.JSON"_s << false;
        QTest::newRow("launcher folder") << u".halvoran-managed/mods/x.jar"_s << false;
        QTest::newRow("launcher file deeper") << u"mods/.halvoran-trash/x.jar"_s << false;
        // One character more makes it a different file, so the wallet must be matched by its whole
        // name and not as a prefix.
        QTest::newRow("near the wallet") << u"config/halvoran-wallet.json5"_s << true;
        // The string literal keeps its full length, NUL included. A system call that takes a C
        // string would stop there and see config/halvoran-wallet.json.
        QTest::newRow("NUL cuts to the wallet") << u"config/halvoran-wallet.json\u0000.txt"_s
                                                << false;
        QTest::newRow("NUL in a mod") << u"mods/x\u0000y.jar"_s << false;
        QTest::newRow("NUL in a folder") << u"mods\u0000/x.jar"_s << false;
        QTest::newRow("unit separator") << u"mods/x\u001f.jar"_s << false;
        QTest::newRow("DEL") << u"mods/x\u007f.jar"_s << false;
        // This row and the next hold both ends of the range U+0080 to U+009F, which catches a
        // bound that is off by one.
        QTest::newRow("first C1 control") << u"mods/x\u0080.jar"_s << false;
        QTest::newRow("last C1 control") << u"mods/x\u009f.jar"_s << false;
        // The override makes the text after it display backwards: .exe shows as exe. and hides the
        // real extension.
        QTest::newRow("right-to-left override") << u"mods/raj\u202e.exe"_s << false;
        QTest::newRow("first isolate") << u"mods/a\u2066.jar"_s << false;
        QTest::newRow("Arabic letter mark") << u"mods/alm\u061cx.jar"_s << false;
        // On screen this looks like config, yet it names another folder.
        QTest::newRow("zero-width space in a folder") << u"con\u200bfig/x.txt"_s << false;
        QTest::newRow("last isolate") << u"config/a\u2069.txt"_s << false;
        // Names may use any script, unlike Modrinth identifiers, so the rule can't be an ASCII
        // list.
        QTest::newRow("letters of other scripts") << u"config/日本語.txt"_s << true;
        QTest::newRow("wildcard") << u"mods/x*.jar"_s << false;
        QTest::newRow("console input") << u"config/CONIN$"_s << false;
        // Windows counts the superscript digits one to three as port numbers, so this is COM1.
        QTest::newRow("superscript port") << u"mods/COM\u00b9.jar"_s << false;
        // Windows short names keep six letters, a tilde with a number and three letters of the
        // extension: halvoran-wallet.json can become HALVOR~1.JSO.
        QTest::newRow("short alias of the wallet") << u"config/HALVOR~1.JSO"_s << false;
        QTest::newRow("tilde without a digit") << u"config/backup~.txt"_s << true;
        QTest::newRow("wallet with a dotless i") << u"conf\u0131g/halvoran-wallet.json"_s
                                                 << false;
        QTest::newRow("wallet with a long s") << u"config/halvoran-wallet.j\u017fon"_s << false;
    }
    void safePaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, safe);
        QCOMPARE(PackPaths::isSafe(path), safe);
    }

    // A pack file fetched from a host off the list (or a look-alike of one) would run code from
    // anywhere in the player's game.
    void allowedHosts_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("cdn") << u"https://cdn.modrinth.com/data/x/a.jar"_s << true;
        QTest::newRow("code host") << u"https://github.com/o/r/releases/a.jar"_s << true;
        QTest::newRow("raw host") << u"https://raw.githubusercontent.com/o/r/a.jar"_s << true;
        QTest::newRow("second code host") << u"https://gitlab.com/o/r/a.jar"_s << true;
        QTest::newRow("host case") << u"https://CDN.Modrinth.com/data/a.jar"_s << true;
        QTest::newRow("plain http") << u"http://cdn.modrinth.com/data/a.jar"_s << false;
        // Hosts are matched whole: being below a listed host is not enough.
        QTest::newRow("sub-domain") << u"https://evil.github.com/a.jar"_s << false;
        QTest::newRow("look-alike") << u"https://github.com.evil.net/a.jar"_s << false;
        // Everything before the @ is a user name, so the host here is evil.net, although the
        // address seems to start with a listed one.
        QTest::newRow("user name") << u"https://github.com@evil.net/a.jar"_s << false;
        QTest::newRow("other port") << u"https://github.com:8443/a.jar"_s << false;
        QTest::newRow("other host") << u"https://example.com/a.jar"_s << false;
        // Without a scheme QUrl reads the whole text as a relative path, so there is no host to
        // compare.
        QTest::newRow("not an address") << u"cdn.modrinth.com/a.jar"_s << false;
    }
    void allowedHosts()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        TestEnvironment environment;
        // A base set in the shell that runs the tests would switch to the redirected rules and
        // make the table fail.
        environment.unset("HALVORAN_SERVICES_BASE");
        QCOMPARE(PackPaths::isAllowedFileUrl(QUrl(url)), allowed);
    }

    // Redirected to the fake, only its pack-host routes count: a pack can't reach another fake
    // route (or climb out of its host's route) through the loopback base.
    void redirectedHosts()
    {
        TestEnvironment environment;
        environment.set("HALVORAN_SERVICES_BASE", "http://127.0.0.1:5");
        QVERIFY(PackPaths::isAllowedFileUrl(QUrl(u"http://127.0.0.1:5/pack-hosts/gitlab.com/a.jar"_s)));
        QVERIFY(!PackPaths::isAllowedFileUrl(QUrl(u"http://127.0.0.1:5/modrinth-cdn/a.jar"_s)));
        // The first climb leaves gitlab.com, the second leaves pack-hosts, so this ends at the
        // modrinth-cdn route refused above. Comparing only the start of the text would accept it.
        QVERIFY(!PackPaths::isAllowedFileUrl(
            QUrl(u"http://127.0.0.1:5/pack-hosts/gitlab.com/../../modrinth-cdn/a.jar"_s)));
        // The redirect replaces the list of real hosts instead of adding to it, so an address that
        // is fine without the variable is refused here.
        QVERIFY(!PackPaths::isAllowedFileUrl(QUrl(u"https://cdn.modrinth.com/data/a.jar"_s)));
    }
};

QTEST_GUILESS_MAIN(PackPathsTest)
#include "tst_packpaths.moc"
