/*
 * Checks how routes turn into addresses, how a base taken from HALVORAN_SERVICES_BASE redirects
 * them, and how the sign-in client id is chosen. The tests that resolve an address or the client
 * id put the environment variable into a known state first, then call BuiltinSettings, so whatever
 * the shell had set cannot change the outcome. Where a test compares built-in and redirected
 * results, it calls the same function before and after changing the variable, so the value must be
 * looked up anew at the call and not remembered. The last test uses the same route table to search
 * the launcher's executable.
 */
#include "TestEnvironment.h"
#include "core/BuiltinSettings.h"

#include <QFile>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;
using BuiltinSettings::Role;

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table, and the
// slot with the same name without that ending then runs once per row and reads its columns with
// QFETCH.
class BuiltinSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void builtInAddressesAreHttps()
    {
        TestEnvironment environment;
        // An inherited loopback base may use plain http, which would fail the scheme check below
        // although the built-in addresses are right.
        environment.unset("HALVORAN_SERVICES_BASE");
        for (const BuiltinSettings::Route &route : BuiltinSettings::routes()) {
            const QUrl address(BuiltinSettings::address(route.role));
            QCOMPARE(address.scheme(), u"https"_s);
            QVERIFY(!address.host().isEmpty());
        }
    }

    void routesAreDistinct()
    {
        // A set drops duplicates, so two roles with the same path leave it smaller than the route
        // list. Under a redirect the routes share one host, and then the path is what tells two
        // services apart.
        QSet<QString> paths;
        for (const BuiltinSettings::Route &route : BuiltinSettings::routes()) {
            QVERIFY(route.path.startsWith(u'/'));
            paths.insert(route.path);
        }
        QCOMPARE(paths.size(), BuiltinSettings::routes().size());
    }

    // Only a loopback base may take the launcher's traffic.
    void servicesBase_data()
    {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QString>("manifest"); // empty: the built-in address stays
        QTest::newRow("127.0.0.1") << QByteArray("http://127.0.0.1:8080")
                                   << u"http://127.0.0.1:8080/mc/game/version_manifest_v2.json"_s;
        // The base's own path is kept, and its final slash does not double up with the one that
        // starts the route: "/svc/" gives "/svc/mc/...", not "/svc//mc/...".
        QTest::newRow("localhost with path and slash")
            << QByteArray("https://localhost:9/svc/")
            << u"https://localhost:9/svc/mc/game/version_manifest_v2.json"_s;
        QTest::newRow("root with slash")
            << QByteArray("http://127.0.0.1:8080/")
            << u"http://127.0.0.1:8080/mc/game/version_manifest_v2.json"_s;
        QTest::newRow("ipv6 loopback") << QByteArray("http://[::1]:81")
                                       << u"http://[::1]:81/mc/game/version_manifest_v2.json"_s;
        // The expected host is in lower case because a host name has no case and QUrl stores it in
        // lower case.
        QTest::newRow("upper-case host")
            << QByteArray("http://LOCALHOST:81")
            << u"http://localhost:81/mc/game/version_manifest_v2.json"_s;
        QTest::newRow("remote host") << QByteArray("http://example.com") << QString();
        // The whole host name has to match. A test for the beginning "localhost" would let this
        // one through.
        QTest::newRow("loopback-looking name")
            << QByteArray("http://localhost.example.com") << QString();
        // What stands before the @ is user info, so the host here is example.com, although the
        // text starts like a loopback address.
        QTest::newRow("user info pointing away")
            << QByteArray("http://127.0.0.1@example.com") << QString();
        // The host is an accepted one here, so the user name and password alone make the base
        // refused.
        QTest::newRow("credentials") << QByteArray("http://user:pw@127.0.0.1") << QString();
        QTest::newRow("other loopback address") << QByteArray("http://127.0.0.2") << QString();
        QTest::newRow("file scheme") << QByteArray("file:///tmp") << QString();
        QTest::newRow("not a url") << QByteArray("::") << QString();
        QTest::newRow("empty") << QByteArray() << QString();
    }

    void servicesBase()
    {
        QFETCH(QByteArray, base);
        QFETCH(QString, manifest);
        TestEnvironment environment;
        environment.unset("HALVORAN_SERVICES_BASE");
        // This has to be read while the variable is unset. The rows with a refused base compare
        // against it, which shows that such a base is ignored and does not yield an empty address.
        const QString builtIn = BuiltinSettings::address(Role::VersionManifest);
        environment.set("HALVORAN_SERVICES_BASE", base);
        QCOMPARE(BuiltinSettings::address(Role::VersionManifest),
                 manifest.isEmpty() ? builtIn : manifest);
    }

    void baseAddressesKeepTheirTrailingSlash()
    {
        TestEnvironment environment;
        environment.set("HALVORAN_SERVICES_BASE", "http://127.0.0.1:5");
        // The ending belongs to the route and survives the redirect: "/libraries/" keeps its
        // slash, while "/fabric-meta/v2" below gets none added.
        QCOMPARE(BuiltinSettings::address(Role::LibraryRepository),
                 u"http://127.0.0.1:5/libraries/"_s);
        QCOMPARE(BuiltinSettings::address(Role::FabricMeta),
                 u"http://127.0.0.1:5/fabric-meta/v2"_s);
    }

    // Modrinth's API, CDN, site and the pack-file hosts all follow the redirect, so a prefix
    // test against them compares with the fake's own scheme and host.
    void modrinthAddressesFollowTheRedirect()
    {
        TestEnvironment environment;
        environment.unset("HALVORAN_SERVICES_BASE");
        QCOMPARE(BuiltinSettings::address(Role::ModrinthApi), u"https://api.modrinth.com/v2"_s);
        QCOMPARE(BuiltinSettings::address(Role::ModrinthCdn), u"https://cdn.modrinth.com/"_s);
        // Without a redirect the prefix is the host's own https root. With one, the host name
        // becomes a folder under "/pack-hosts/", so different hosts still have different prefixes
        // on the single local server.
        QCOMPARE(BuiltinSettings::packFileHostPrefix(u"github.com"_s), u"https://github.com/"_s);
        // The order of the host list is part of what is checked: the Modrinth CDN comes first.
        QCOMPARE(BuiltinSettings::packFileHosts().first(), u"cdn.modrinth.com"_s);
        // This base ends in a slash, unlike the one in the test above, and the addresses below
        // must still have a single slash after the port.
        environment.set("HALVORAN_SERVICES_BASE", "http://127.0.0.1:5/");
        QCOMPARE(BuiltinSettings::address(Role::ModrinthApi), u"http://127.0.0.1:5/modrinth/v2"_s);
        QCOMPARE(BuiltinSettings::address(Role::ModrinthCdn), u"http://127.0.0.1:5/modrinth-cdn/"_s);
        QCOMPARE(BuiltinSettings::address(Role::ModrinthSite), u"http://127.0.0.1:5/modrinth-site"_s);
        QCOMPARE(BuiltinSettings::packFileHostPrefix(u"github.com"_s),
                 u"http://127.0.0.1:5/pack-hosts/github.com/"_s);
    }

    // The environment may name another identity-platform application, or none (not configured).
    void msaClientIdFromEnvironment_data()
    {
        // An optional is needed because an unset variable and one set to nothing mean different
        // things: the first gives the built-in id, the second an empty id.
        QTest::addColumn<std::optional<QByteArray>>("variable");
        QTest::addColumn<QString>("clientId"); // "builtin": the built-in id
        QTest::newRow("unset") << std::optional<QByteArray>() << u"builtin"_s;
        // The blanks around the id are trimmed.
        QTest::newRow("set") << std::optional<QByteArray>(" 11111111-2222-3333-4444-555555555555 ")
                             << u"11111111-2222-3333-4444-555555555555"_s;
        QTest::newRow("set but empty") << std::optional<QByteArray>("") << QString();
    }

    void msaClientIdFromEnvironment()
    {
        QFETCH(std::optional<QByteArray>, variable);
        QFETCH(QString, clientId);
        TestEnvironment environment;
        environment.unset("HALVORAN_MSA_CLIENT_ID");
        // Read while the variable is unset, since "builtin" in the table is a placeholder for this
        // value.
        const QString builtIn = BuiltinSettings::msaClientId();
        QVERIFY(!builtIn.isEmpty());
        if (variable)
            environment.set("HALVORAN_MSA_CLIENT_ID", *variable);
        QCOMPARE(BuiltinSettings::msaClientId(), clientId == "builtin"_L1 ? builtIn : clientId);
    }

    // The addresses are kept scrambled: none stands in the executable as plain text.
    void executableHoldsNoPlainAddress()
    {
        // The file searched is the launcher, not this test program. Its path is a macro that has
        // to expand to a string literal, as QStringLiteral accepts nothing else.
        QFile executable(QStringLiteral(HALVORAN_LAUNCHER_PATH));
        QVERIFY(executable.open(QIODevice::ReadOnly));
        const QByteArray binary = executable.readAll();
        TestEnvironment environment;
        // With a redirect in force the loop would search for local addresses, and not finding
        // those would prove nothing about the built-in ones.
        environment.unset("HALVORAN_SERVICES_BASE");
        for (const BuiltinSettings::Route &route : BuiltinSettings::routes()) {
            const QByteArray address = BuiltinSettings::address(route.role).toUtf8();
            QVERIFY2(!binary.contains(address), address.constData());
        }
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(BuiltinSettingsTest)
#include "tst_builtinsettings.moc"
