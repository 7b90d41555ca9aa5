/*
 * Checks isFetchableWebPicture() against a table of addresses, with and without a redirected
 * services base. Qt Test pairs addresses_data() with addresses() by name and runs the latter once
 * per row. The base reaches the code under test through an environment variable, so it has to be
 * in place before the check is called.
 */
#include "TestEnvironment.h"
#include "net/WebPictureAddress.h"

#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class WebPictureAddressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addresses_data();
    void addresses();
};

// A picture address from a web service must not make the launcher probe the player's own
// network or send the request in the clear.
void WebPictureAddressTest::addresses_data()
{
    QTest::addColumn<QByteArray>("servicesBase"); // null: not redirected
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("fetched");
    // A default-constructed QByteArray is null, not merely empty; addresses() tells the two apart
    // with isNull().
    const QByteArray none;
    const QByteArray base("http://127.0.0.1:8123/");
    QTest::newRow("https icon") << none << u"https://cdn.modrinth.com/data/AANobbMI/icon.png"_s << true;
    QTest::newRow("plain http") << none << u"http://cdn.modrinth.com/icon.png"_s << false;
    QTest::newRow("other scheme") << none << u"file:///etc/passwd"_s << false;
    QTest::newRow("no host") << none << u"https:///icon.png"_s << false;
    QTest::newRow("user info") << none << u"https://user:pw@cdn.example.com/i.png"_s << false;
    QTest::newRow("localhost") << none << u"https://localhost/i.png"_s << false;
    QTest::newRow("sub-domain of localhost") << none << u"https://x.localhost/i.png"_s << false;
    QTest::newRow("mDNS name") << none << u"https://printer.local/i.png"_s << false;
    QTest::newRow("loopback") << none << u"https://127.0.0.2/i.png"_s << false;
    QTest::newRow("private 10") << none << u"https://10.1.2.3/i.png"_s << false;
    QTest::newRow("private 172.16") << none << u"https://172.20.0.1/i.png"_s << false;
    QTest::newRow("public 172.32") << none << u"https://172.32.0.1/i.png"_s << true;
    QTest::newRow("private 192.168") << none << u"https://192.168.1.1/i.png"_s << false;
    QTest::newRow("shared 100.64") << none << u"https://100.64.0.1/i.png"_s << false;
    QTest::newRow("link-local") << none << u"https://169.254.169.254/latest"_s << false;
    QTest::newRow("this network") << none << u"https://0.0.0.0/i.png"_s << false;
    QTest::newRow("IPv6 loopback") << none << u"https://[::1]/i.png"_s << false;
    QTest::newRow("IPv6 unique local") << none << u"https://[fd00::1]/i.png"_s << false;
    QTest::newRow("IPv6 link-local") << none << u"https://[fe80::1]/i.png"_s << false;
    QTest::newRow("IPv4 inside IPv6") << none << u"https://[::ffff:192.168.0.1]/i.png"_s << false;
    QTest::newRow("public number") << none << u"https://93.184.216.34/i.png"_s << true;
    // Plain http and loopback are both refused without a base; lying below the base lifts both.
    QTest::newRow("below the services base") << base << u"http://127.0.0.1:8123/modrinth-cdn/i.png"_s << true;
    QTest::newRow("other loopback port while redirected")
        << base << u"http://127.0.0.1:9000/i.png"_s << false;
}

void WebPictureAddressTest::addresses()
{
    QFETCH(QByteArray, servicesBase);
    QFETCH(QString, url);
    QFETCH(bool, fetched);
    TestEnvironment environment;
    // Unsetting keeps a value inherited from the calling shell from redirecting the rows that
    // expect none.
    if (servicesBase.isNull())
        environment.unset("HALVORAN_SERVICES_BASE");
    else
        environment.set("HALVORAN_SERVICES_BASE", servicesBase);
    QCOMPARE(isFetchableWebPicture(QUrl(url)), fetched);
}

QTEST_GUILESS_MAIN(WebPictureAddressTest)
#include "tst_webpictureaddress.moc"
