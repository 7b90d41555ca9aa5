/*
 * Checks how an update offer is read from a feed, when it is accepted, and from which address the
 * feed is fetched. The helpers build feed bodies in which a row varies only the url, the hash or
 * the build; UpdateFeed::parse turns a body into an offer, and isTrusted then judges that offer
 * together with the override flag. The address test works on two environment variables, so it
 * clears them before it reads the built-in address and sets the row's values after that.
 */
#include "TestEnvironment.h"
#include "core/BuiltinSettings.h"
#include "ui/logic/UpdateFeed.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A SHA-256 written in hex has 64 digits; which digits they are does not matter here, as no file
// is hashed.
const QString hash64 = QString(64, u'a');

// build goes in without quotes, so a row can pass 324.5 or a quoted "400" as raw JSON. url and
// sha256 are not escaped and must not contain quotes or backslashes.
QByteArray feed(const QString &url, const QString &sha256, const QByteArray &build = "324")
{
    return "{\"build\":" + build + ",\"version\":\"Build 3.4\",\"url\":\"" + url.toUtf8()
           + "\",\"sha256\":\"" + sha256.toUtf8() + "\"}";
}

QString onDomain(const QString &host)
{
    return u"https://"_s + host + u"/downloads/HalvoranClientSetup.exe"_s;
}

} // namespace

class UpdateFeedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which offers may be downloaded: a wrong answer here either installs a stranger's program
    // or never updates at all.
    void offers_data()
    {
        // Taken from the settings, so the rows below follow when the domain changes.
        const QString domain = BuiltinSettings::makerWebDomain();
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("overridden"); // HALVORAN_WINDOWS_FEED names the feed
        QTest::addColumn<int>("build");
        QTest::addColumn<bool>("trusted");

        QTest::newRow("newer build on the domain")
            << feed(onDomain(domain), hash64) << false << 324 << true;
        QTest::newRow("own build") << feed(onDomain(domain), hash64, "323") << false << 323 << true;
        // Only a whole JSON number counts; a string gives build 0. The offer still passes
        // isTrusted, which looks at url and hash and leaves the build number to others.
        QTest::newRow("build as a string")
            << feed(onDomain(domain), hash64, "\"400\"") << false << 0 << true;
        QTest::newRow("fractional build")
            << feed(onDomain(domain), hash64, "324.5") << false << 0 << true;
        // 1e12 is above 2147483647, the largest int, and must become 0 instead of a wrapped
        // number.
        QTest::newRow("build beyond an int")
            << feed(onDomain(domain), hash64, "1e12") << false << 0 << true;
        QTest::newRow("not JSON") << QByteArray("<html>gone</html>") << false << 0 << false;
        // Valid JSON, but not an object, so there are no fields to read.
        QTest::newRow("JSON array") << QByteArray("[324]") << false << 0 << false;
        QTest::newRow("http url") << feed(u"http://"_s + domain + u"/setup.exe"_s, hash64) << false
                                  << 324 << false;
        QTest::newRow("63-character hash")
            << feed(onDomain(domain), QString(63, u'a')) << false << 324 << false;
        QTest::newRow("65-character hash")
            << feed(onDomain(domain), QString(65, u'a')) << false << 324 << false;
        QTest::newRow("non-hex hash of 64")
            << feed(onDomain(domain), QString(64, u'z')) << false << 324 << true;
        // The host ends with the domain as plain text but without a dot in front, so a bare
        // endsWith would accept it; "cdn." plus the domain has that dot and passes.
        QTest::newRow("look-alike host")
            << feed(onDomain(u"evil"_s + domain), hash64) << false << 324 << false;
        QTest::newRow("domain inside a longer host")
            << feed(onDomain(domain + u".example.com"_s), hash64) << false << 324 << false;
        // Host names ignore case, so this is the same host.
        QTest::newRow("upper-case host")
            << feed(onDomain(domain.toUpper()), hash64) << false << 324 << true;
        QTest::newRow("sub-domain")
            << feed(onDomain(u"cdn."_s + domain), hash64) << false << 324 << true;
        // Everything before the @ is user info and the real host is example.com, so the check must
        // use the parsed host, not how the url begins.
        QTest::newRow("user info before another host")
            << feed(u"https://"_s + domain + u"@example.com/setup.exe"_s, hash64) << false << 324
            << false;
        QTest::newRow("file url from the maker's feed")
            << feed(u"file:///tmp/setup.exe"_s, hash64) << false << 324 << false;
        // Same body as the row above; only the flag differs, and it alone allows a file url.
        QTest::newRow("file url from the user's feed")
            << feed(u"file:///tmp/setup.exe"_s, hash64) << true << 324 << true;
        QTest::newRow("user's feed still checks the hash")
            << feed(u"file:///tmp/setup.exe"_s, QString(63, u'a')) << true << 324 << false;
        // The flag opens local files only, so a remote url off the domain is still refused.
        QTest::newRow("user's feed with a remote url")
            << feed(u"https://example.com/setup.exe"_s, hash64) << true << 324 << false;
    }

    void offers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, overridden);
        QFETCH(int, build);
        QFETCH(bool, trusted);
        const UpdateFeed::Offer offer = UpdateFeed::parse(body);
        QCOMPARE(offer.build, build);
        QCOMPARE(UpdateFeed::isTrusted(offer, overridden), trusted);
    }

    void hashIsLowerCased()
    {
        const QString upper = QString(64, u'A');
        // Parsing lowers the hash, so a plain comparison with lower-case hex digits can match.
        const UpdateFeed::Offer offer =
            UpdateFeed::parse(feed(onDomain(BuiltinSettings::makerWebDomain()), upper));
        QCOMPARE(offer.sha256, QString(64, u'a'));
        QCOMPARE(offer.version, u"Build 3.4"_s);
    }

    // The user's variable wins over the services base; a typed path becomes a file URL.
    void address_data()
    {
        QTest::addColumn<QByteArray>("windowsFeed");
        QTest::addColumn<QByteArray>("servicesBase");
        QTest::addColumn<QString>("address"); // empty: the built-in address
        QTest::addColumn<bool>("overridden");
        QTest::newRow("built in") << QByteArray() << QByteArray() << QString() << false;
        // The base gets the usual path appended and does not count as overridden, unlike the feed
        // variable.
        QTest::newRow("services base") << QByteArray() << QByteArray("http://127.0.0.1:4000")
                                       << u"http://127.0.0.1:4000/updates/windows.json"_s << false;
        QTest::newRow("local path wins")
            << QByteArray("/srv/feed.json") << QByteArray("http://127.0.0.1:4000")
            << u"file:///srv/feed.json"_s << true;
        QTest::newRow("bare host gets a scheme")
            << QByteArray("updates.example.com/feed.json") << QByteArray()
            << u"http://updates.example.com/feed.json"_s << true;
    }

    void address()
    {
        QFETCH(QByteArray, windowsFeed);
        QFETCH(QByteArray, servicesBase);
        QFETCH(QString, address);
        QFETCH(bool, overridden);
        TestEnvironment environment;
        environment.unset("HALVORAN_SERVICES_BASE");
        environment.unset("HALVORAN_WINDOWS_FEED");
        // Has to be read while both variables are unset; after the set calls below it would
        // already reflect the row's values.
        const QUrl builtIn = UpdateFeed::address();
        QCOMPARE(builtIn.scheme(), u"https"_s);
        QCOMPARE(builtIn.host(), BuiltinSettings::makerWebDomain());
        QCOMPARE(builtIn.path(), u"/updates/windows.json"_s);
        environment.set("HALVORAN_WINDOWS_FEED", windowsFeed);
        environment.set("HALVORAN_SERVICES_BASE", servicesBase);
        // In the "built in" row both variables get an empty value, and the result must be the same
        // as with them unset.
        QCOMPARE(UpdateFeed::address(), address.isEmpty() ? builtIn : QUrl(address));
        QCOMPARE(UpdateFeed::isOverridden(), overridden);
    }
};

QTEST_GUILESS_MAIN(UpdateFeedTest)
#include "tst_updatefeed.moc"
