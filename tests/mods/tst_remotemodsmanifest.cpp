/*
 * Holds the rules for a mods manifest fetched over the network against tables of values that just
 * pass or just fail. The rule tests start from one small valid manifest, change a single value in
 * it by path, and compare both the verdict and the exact reason. The host and URL checks are
 * tested on their own as free functions. Two further tests take the size limit to the byte and
 * compare an accepted manifest, and the bytes handed back, with what was sent.
 */
#include "JsonEdit.h"
#include "mods/ModsManifest.h"
#include "mods/RemoteModsManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// The smallest manifest that passes every rule: one client mod on the maker's host.
QJsonObject validManifest()
{
    // No formatVersion and no Minecraft version are given, so tests that accept this object also
    // show that both may be left out.
    return QJsonObject{
        {u"release"_s, QJsonObject{{u"epoch"_s, 3}, {u"seq"_s, 12}}},
        {u"mods"_s, QJsonArray{QJsonObject{{u"role"_s, u"client"_s},
                                           {u"file"_s, u"halvoran-client-2.0.jar"_s},
                                           {u"sha256"_s, QString(64, u'a')},
                                           {u"url"_s, u"https://quennith.net/mods/c.jar"_s},
                                           {u"size"_s, 10}}}},
    };
}

// Compact output ends in the closing brace with no newline after it, which sizeLimit needs when it
// cuts bytes off the end.
QByteArray compact(const QJsonObject &manifest)
{
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

} // namespace

class TestRemoteModsManifest : public QObject
{
    Q_OBJECT

private slots:
    void isLocalHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("local");
        for (const QString &host : {u"localhost"_s, u"127.0.0.1"_s, u"::1"_s, u"[::1]"_s})
            QTest::newRow(qPrintable(host)) << host << true;
        // The match is exact, so upper case fails, and an empty host, as a URL without one has, is
        // not local either.
        for (const QString &host : {u"LOCALHOST"_s, u"127.0.0.2"_s, u"quennith.net"_s, QString()})
            QTest::newRow(qPrintable(u"not "_s + host)) << host << false;
    }

    // Only the exact names of this machine count, not every loopback address.
    void isLocalHost()
    {
        QFETCH(QString, host);
        QFETCH(bool, local);
        // The leading :: is needed because the slot of the same name hides the free function
        // inside the class.
        QCOMPARE(::isLocalHost(host), local);
    }

    void isTrustedModUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("trustedForDefault");
        // The two verdict columns match the second argument of isTrustedModUrl: false for the
        // default source, true for a manifest from this machine.
        QTest::addColumn<bool>("trustedForLocal");
        QTest::newRow("https on the maker's host")
            << u"https://quennith.net/a.jar"_s << true << true;
        QTest::newRow("http on the maker's host")
            << u"http://quennith.net/a.jar"_s << false << false;
        // The maker's name is only the start of this host, so a check by prefix or substring would
        // wrongly accept it.
        QTest::newRow("a look-alike host")
            << u"https://quennith.net.example.com/a.jar"_s << false << false;
        // What stands before the @ is a user name, and the host here is example.com, so the check
        // must go by the parsed host and not by the text.
        QTest::newRow("the host in user info")
            << u"https://quennith.net@example.com/a.jar"_s << false << false;
        QTest::newRow("http on 127.0.0.1") << u"http://127.0.0.1:8080/a.jar"_s << false << true;
        QTest::newRow("https on localhost") << u"https://localhost/a.jar"_s << false << true;
        QTest::newRow("ftp on localhost") << u"ftp://localhost/a.jar"_s << false << false;
        QTest::newRow("http on 127.0.0.2") << u"http://127.0.0.2/a.jar"_s << false << false;
    }

    // Addresses on this machine are trusted only while the manifest itself comes from here.
    void isTrustedModUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, trustedForDefault);
        QFETCH(bool, trustedForLocal);
        QCOMPARE(::isTrustedModUrl(QUrl(url), false), trustedForDefault);
        QCOMPARE(::isTrustedModUrl(QUrl(url), true), trustedForLocal);
    }

    void rules_data()
    {
        // A path is made of object keys and array indexes parted by slashes, so mods/0/file is the
        // file name of the first mod.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");
        const QString file = u"halvoran-client-2.0.jar"_s;
        // An empty error is how rules() knows that a row must be accepted.
        const auto passes = [](const char *name, const QString &path, const QJsonValue &value) {
            QTest::newRow(name) << path << value << QString();
        };
        passes("formatVersion 1", u"formatVersion"_s, 1);
        QTest::newRow("formatVersion as text")
            << u"formatVersion"_s << QJsonValue(u"1"_s) << u"unsupported manifest formatVersion"_s;
        QTest::newRow("formatVersion 1.5")
            << u"formatVersion"_s << QJsonValue(1.5) << u"unsupported manifest formatVersion"_s;
        QTest::newRow("release not an object")
            << u"release"_s << QJsonValue(1) << u"manifest has no release {epoch, seq} block"_s;
        // A null seq passes while a missing one fails in the next row: the key has to be there,
        // but its value need not be a number.
        passes("seq null", u"release/seq"_s, QJsonValue::Null);
        QTest::newRow("no seq") << u"release/seq"_s << QJsonValue(QJsonValue::Undefined)
                                << u"release needs epoch >= 1 and seq"_s;
        QTest::newRow("epoch as text")
            << u"release/epoch"_s << QJsonValue(u"1"_s) << u"release needs epoch >= 1 and seq"_s;
        QTest::newRow("mods not an array")
            << u"mods"_s << QJsonValue(QJsonObject()) << u"manifest lists no mods"_s;
        // A number has no file key, so the name reads as empty and the name rule is the one that
        // refuses the entry.
        QTest::newRow("an entry that is no object")
            << u"mods/0"_s << QJsonValue(7) << u"unsafe mod file name \"\""_s;
        passes("plus and dots in the name", u"mods/0/file"_s, u"fabric-api-0.141.6+1.21.11.jar"_s);
        // Each name breaks the rule its own way: first character, case of the extension, double
        // dot, folder separators, a trailing newline that a regular expression's $ would let
        // through, and device names that Windows reserves whatever their case or extension.
        for (const QString &name : {u"_x.jar"_s, u"x.JAR"_s, u"a..b.jar"_s, u"mods/x.jar"_s,
                                    u"x.jar\n"_s, u"..\\x.jar"_s, u"con.jar"_s, u"COM1.jar"_s}) {
            QTest::newRow(qPrintable(u"file name "_s + name))
                << u"mods/0/file"_s << QJsonValue(name)
                << u"unsafe mod file name \""_s + name + u'"';
        }
        passes("sha256 in upper case", u"mods/0/sha256"_s, QString(64, u'A'));
        QTest::newRow("sha256 of 63 digits") << u"mods/0/sha256"_s << QJsonValue(QString(63, u'a'))
                                             << file + u" has no valid sha256"_s;
        // The length is right here, so only the check of the digits can refuse it; g is the first
        // letter past the hex digits.
        QTest::newRow("sha256 not hex") << u"mods/0/sha256"_s << QJsonValue(QString(64, u'g'))
                                        << file + u" has no valid sha256"_s;
        // rules() validates with false for a local source, so an address on this machine is
        // refused.
        QTest::newRow("url on this machine")
            << u"mods/0/url"_s << QJsonValue(u"http://localhost/c.jar"_s)
            << file + u" url must be https://quennith.net/..."_s;
        // 256 * 1024 * 1024 = 268435456 is still allowed; the row with one byte more is refused.
        passes("size 256 MiB", u"mods/0/size"_s, 268435456);
        passes("no size", u"mods/0/size"_s, QJsonValue::Undefined);
        passes("size as text", u"mods/0/size"_s, u"12"_s);
        QTest::newRow("size 256 MiB + 1")
            << u"mods/0/size"_s << QJsonValue(268435457) << file + u" has an unreasonable size"_s;
        // Roles are compared with case, so the only mod no longer counts as a client mod and the
        // manifest is left without one.
        QTest::newRow("role Client")
            << u"mods/0/role"_s << QJsonValue(u"Client"_s) << u"manifest has no client mod"_s;
    }

    // The edges of each rule: what just passes and what just fails.
    void rules()
    {
        QFETCH(QString, path);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        const QByteArray bytes = compact(withJsonValue(validManifest(), path, value));
        ModsManifest manifest;
        QByteArray body;
        QString reason;
        QCOMPARE(validateRemoteManifest(bytes, false, &manifest, &body, &reason), error.isEmpty());
        // For accepted rows this also checks that no reason is left behind.
        QCOMPARE(reason, error);
    }

    // The size limit holds to the byte.
    void sizeLimit()
    {
        const QByteArray valid = compact(validManifest());
        // Swapping the closing brace for an empty pad member and a new brace makes the text 9
        // bytes longer and keeps it valid JSON.
        const QByteArray padded = valid.left(valid.size() - 1) + ",\"pad\":\"\"}";
        // The last two bytes, the quote and the brace, come off, the missing count of x goes in,
        // and the two go back on: (P - 2) + (max - P) + 2 = max.
        const QByteArray atLimit = padded.left(padded.size() - 2)
                                   + QByteArray(remoteManifestMaxBytes - padded.size(), 'x')
                                   + "\"}";
        QCOMPARE(atLimit.size(), remoteManifestMaxBytes);
        ModsManifest manifest;
        QByteArray body;
        QString error;
        QVERIFY(validateRemoteManifest(atLimit, false, &manifest, &body, &error));
        // One more x inside the same string keeps the JSON valid, so size alone can be the cause
        // of the refusal.
        const QByteArray overLimit = atLimit.left(atLimit.size() - 2) + "x\"}";
        QVERIFY(!validateRemoteManifest(overLimit, false, &manifest, &body, &error));
        QCOMPARE(error, u"manifest too large"_s);
    }

    // An accepted manifest is read as a set folder's would be, and its bytes kept unchanged.
    void readsTheAcceptedManifest()
    {
        // Indented output differs from the compact form, so a body written anew from the parsed
        // JSON in compact form would fail the comparison below.
        const QByteArray bytes = QJsonDocument(validManifest()).toJson();
        ModsManifest manifest;
        QByteArray body;
        QVERIFY(validateRemoteManifest(bytes, false, &manifest, &body, nullptr));
        QCOMPARE(body, bytes);
        QCOMPARE(manifest.epoch, 3);
        QCOMPARE(manifest.seq, 12);
        // The manifest sent names neither version, so these are the values the reader fills in.
        QCOMPARE(manifest.minecraft, u"1.21.11"_s);
        QCOMPARE(manifest.intermediaryVersion, u"1.21.11"_s);
        QCOMPARE(manifest.mods.size(), 1);
        QCOMPARE(manifest.mods.first().file, u"halvoran-client-2.0.jar"_s);
        QCOMPARE(manifest.mods.first().size, 10);
        QVERIFY(manifest.mods.first().managed);
    }
};

QTEST_GUILESS_MAIN(TestRemoteModsManifest)
#include "tst_remotemodsmanifest.moc"
