// Skins: which skin a profile answer picks, the session-server fallback, and a cache that only
// ever holds real PNG skins under the player's compact uuid.
#include "FakeServer.h"
#include "FakeSessionServer.h"
#include "FakeSkins.h"
#include "ImageBytes.h"
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/Paths.h"
#include "services/SkinService.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The compact form: 32 lower-case hex digits without dashes. It is also the stem of the cache
// files, so the tests build the expected paths from it.
const QString uuid = u"0f1e2d3c4b5a69788796a5b4c3d2e1f0"_s;

// What the callback of fetchForAccount() delivered, filled in by lookupSkin(). If calls is still 0
// the lookup timed out and the other fields hold their defaults.
struct SkinOutcome {
    int calls = 0;
    bool ok = false;
    QImage skin;
    bool slim = false;
};

// A real 64 x 64 skin carrying megabytes of text that does not compress: a picture any decoder
// takes, which only the size cap keeps out of memory and the cache.
QByteArray oversizedPng()
{
    QImage image = QImage::fromData(FakeSkins::png({64, 64}), "PNG");
    // 3 MiB of raw noise becomes 4 MiB of Base64 text. That carries six random bits per character,
    // so compression can win back little more than the Base64 overhead.
    QByteArray noise(3 * 1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    // fillRange() counts 32-bit values and not bytes, hence the division by four.
    generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    // Base64 turns the noise into plain characters that an image text entry can hold; the pixels
    // stay as they were.
    image.setText(u"padding"_s, QString::fromLatin1(noise.toBase64()));
    return encodedImage(image);
}

} // namespace

// Drives SkinService against a local fake server. lookupSkin() starts a fetch and waits for its
// callback; the tests then compare the outcome with the files left in skinsDir(). The cached()
// test works the other way round: it writes those files itself and checks what the service reads
// back. init() and cleanup() give each row its own environment, server and service, so a skin
// cached by one row cannot satisfy the next.
class SkinServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test and each data row, and the order matters. The server must listen
    // before its address is known, and the data directory and services address are set before the
    // service is created. The two fakes are built on the server, so they follow it.
    void init()
    {
        m_environment.emplace();
        Paths::setDataDir(m_environment->dataDir());
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_environment->set("HALVORAN_SERVICES_BASE", m_server->baseUrl().toString().toUtf8());
        m_sessions = std::make_unique<FakeSessionServer>(*m_server);
        m_skins = std::make_unique<FakeSkins>(*m_server);
        m_service = std::make_unique<SkinService>(&m_manager);
    }

    // The service goes first, so it is gone before the environment it was set up in is torn down.
    void cleanup()
    {
        m_service.reset();
        m_environment.reset();
    }

    // "profile" is the game-services answer (empty: no token, straight to the session server;
    // "401": refused); the session server knows the player with "session" as its model
    // ("none": no textures at all). Skins "a" and "b" are served; "jpeg" is a JPEG.
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QString>("session");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("skin"); // which served skin was taken
        QTest::addColumn<bool>("slim");
        // Wraps skin entries in a profile answer. Data functions run before init(), when the row's
        // server does not exist yet, so the entries carry marks such as %a and %jpeg, which
        // lookup() replaces with real addresses.
        const auto skins = [](const QByteArray &entries) -> QByteArray {
            return R"({"id":"x","name":"y","skins":[)" + entries + "]}";
        };
        // The first entry is inactive, so taking b shows that the state is matched without regard
        // to case and that position does not decide. The variant comes from the same entry as the
        // skin.
        QTest::newRow("active in lower case wins")
            << skins(R"({"state":"INACTIVE","url":"%a","variant":"CLASSIC"},)"
                     R"({"state":"active","url":"%b","variant":"slim"})")
            << u"none"_s << true << u"b"_s << true;
        // With nothing active the first entry is taken along with its own variant: a and slim, not
        // b and classic.
        QTest::newRow("all inactive: the first")
            << skins(R"({"state":"INACTIVE","url":"%a","variant":"SLIM"},)"
                     R"({"state":"INACTIVE","url":"%b","variant":"CLASSIC"})")
            << u"none"_s << true << u"a"_s << true;
        // An answer that is valid but lists no skins is not the end of the lookup; it falls
        // through to the session server.
        QTest::newRow("no skins: session server, slim")
            << skins({}) << u"slim"_s << true << u"a"_s << true;
        // lookup() turns this marker into a reply with status 401 in place of a body.
        QTest::newRow("profile refused: session server")
            << QByteArray("401") << u"slim"_s << true << u"a"_s << true;
        // Any session value other than "slim" and "none" gives a player with textures but no
        // model, which has to come out as not slim.
        QTest::newRow("not JSON: session server")
            << QByteArray("<html>") << u"classic"_s << true << u"a"_s << false;
        // The empty profile makes lookup() pass an empty token.
        QTest::newRow("no token, textures without metadata")
            << QByteArray() << QString() << true << u"a"_s << false;
        QTest::newRow("session server without textures")
            << QByteArray() << u"none"_s << false << QString() << false;
        // The session server has no textures here, so no fallback can hide the refusal.
        QTest::newRow("JPEG refused")
            << skins(R"({"state":"ACTIVE","url":"%jpeg","variant":"CLASSIC"})") << u"none"_s
            << false << QString() << false;
        QTest::newRow("valid skin of several megabytes refused")
            << skins(R"({"state":"ACTIVE","url":"%big","variant":"CLASSIC"})") << u"none"_s << false
            << QString() << false;
    }

    void lookup()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QString, session);
        QFETCH(bool, ok);
        QFETCH(QString, skin);
        QFETCH(bool, slim);
        // The two skins differ in height, so their bytes differ and the cache shows which one was
        // taken.
        const QByteArray pngA = FakeSkins::png({64, 64});
        const QByteArray pngB = FakeSkins::png({64, 32});
        const QUrl a = m_skins->add(u"a"_s, pngA);
        const QUrl b = m_skins->add(u"b"_s, pngB);
        const QUrl jpeg = m_skins->add(u"jpeg"_s, FakeSkins::jpeg({64, 64}));
        profile.replace("%a", a.toEncoded()).replace("%b", b.toEncoded());
        profile.replace("%jpeg", jpeg.toEncoded());
        if (profile.contains("%big"))
            profile.replace("%big", m_skins->add(u"big"_s, oversizedPng()).toEncoded());
        // The session server offers skin a unless the row says "none", so a fallback always ends
        // in a.
        m_sessions->addPlayer({uuid, u"Steve"_s, a.toString(),
                               session == "slim"_L1 ? u"slim"_s : QString(), session != "none"_L1});
        m_server->serve(u"/minecraft/profile"_s, profile == "401"
                                                     ? FakeReply::withStatus(401)
                                                     : FakeReply::ok(profile, "application/json"));

        const SkinOutcome outcome = lookupSkin(uuid, profile.isEmpty() ? QString() : u"tok"_s);
        // Also catches a timeout, which leaves the count at 0.
        QCOMPARE(outcome.calls, 1);
        QCOMPARE(outcome.ok, ok);
        QCOMPARE(outcome.slim, slim);
        QCOMPARE(outcome.skin.isNull(), !ok);
        // With a token the profile is asked for exactly once, even when it is refused or
        // unreadable, and the token travels as a bearer header.
        if (!profile.isEmpty()) {
            const QList<FakeRequest> asked = m_server->requests(u"/minecraft/profile"_s);
            QCOMPARE(asked.size(), 1);
            QCOMPARE(asked.first().header("Authorization"), QByteArray("Bearer tok"));
        }
        const QString cache = SkinService::skinsDir() + u'/' + uuid;
        if (!ok) {
            // A failed lookup must leave no file at all, not even a model file without its skin. A
            // directory that was never created lists as empty too.
            QCOMPARE(QDir(SkinService::skinsDir()).entryList(QDir::Files), QStringList());
            return;
        }
        // The cache holds the bytes as served, not a picture decoded and encoded again.
        QCOMPARE(InstanceFixtures::fileContent(cache + u".png"_s), skin == "a"_L1 ? pngA : pngB);
        // The whole object is compared, so an extra key in the model file would fail the test too.
        const QJsonObject model{{"slim"_L1, slim}};
        QCOMPARE(
            QJsonDocument::fromJson(InstanceFixtures::fileContent(cache + u".json"_s)).object(),
            model);
    }

    // Any spelling of the uuid finds the same cache files, which hold the served bytes.
    void dashedUpperCaseUuidSharesTheCache()
    {
        const QByteArray png = FakeSkins::png({64, 64});
        m_sessions->addPlayer({uuid, u"Steve"_s, m_skins->add(u"a"_s, png).toString(), u"slim"_s});
        // The same 32 digits as uuid, in upper case and with dashes.
        const QString dashed = u"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"_s;
        QVERIFY(lookupSkin(dashed, QString()).ok);
        QCOMPARE(InstanceFixtures::fileContent(SkinService::skinsDir() + u'/' + uuid + u".png"_s),
                 png);
        QImage image;
        bool slim = false;
        QVERIFY(SkinService::cached(uuid, &image, &slim));
        // Both results may be null when the caller only wants to know whether a skin is cached.
        QVERIFY(SkinService::cached(dashed, nullptr, nullptr));
        QCOMPARE(image.size(), QSize(64, 64));
        QVERIFY(slim);
    }

    // Catches the session server's profile, a few KiB, held to the limit of a large document:
    // one arriving just above the rate floor would hold the lookup for hours. Past a small
    // answer's size it is refused, however valid.
    void oversizedSessionProfileIsRefused()
    {
        // This player is not added to the fake session server; it only supplies the textures value
        // for the answer built by hand below.
        const FakeSessionServer::Player player{
            uuid, u"Steve"_s, m_skins->add(u"a"_s, FakeSkins::png({64, 64})).toString(), QString()};
        // The padding alone is 100 * 1024 = 102,400 characters. The textures entry after it is
        // valid, so a lookup that read the whole answer would find a skin and succeed.
        const QJsonObject profile{
            {"id"_L1, uuid},
            {"name"_L1, player.name},
            {"properties"_L1,
             QJsonArray{
                 QJsonObject{{"name"_L1, u"padding"_s}, {"value"_L1, QString(100 * 1024, u'p')}},
                 QJsonObject{{"name"_L1, u"textures"_s},
                             {"value"_L1,
                              QString::fromLatin1(FakeSessionServer::texturesValue(player))}}}}};
        m_server->serve(u"/session/minecraft/profile/"_s + uuid,
                        FakeReply::ok(QJsonDocument(profile).toJson(), "application/json"));
        QCOMPARE(lookupSkin(uuid, QString()).ok, false);
        QCOMPARE(QDir(SkinService::skinsDir()).entryList(QDir::Files), QStringList());
    }

    void cached_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<QByteArray>("json"); // empty: no file
        QTest::addColumn<bool>("found");
        QTest::addColumn<bool>("slim");
        const QByteArray skin = FakeSkins::png({64, 64});
        QTest::newRow("skin and model") << skin << QByteArray(R"({"slim":true})") << true << true;
        // A missing or unusable model file does not cost the player the skin: it is still found,
        // and counts as not slim.
        QTest::newRow("no model file") << skin << QByteArray() << true << false;
        QTest::newRow("model not a boolean")
            << skin << QByteArray(R"({"slim":"yes"})") << true << false;
        // The size is checked again on reading, so a file with the right name and a good model
        // file is still turned down.
        QTest::newRow("32 x 32 counts as absent")
            << FakeSkins::png({32, 32}) << QByteArray(R"({"slim":true})") << false << false;
        // The content decides and not the file name, so a JPEG stored as .png is not found.
        QTest::newRow("JPEG bytes under the PNG name")
            << FakeSkins::jpeg({64, 64}) << QByteArray() << false << false;
        QTest::newRow("no skin") << QByteArray() << QByteArray() << false << false;
    }

    void cached()
    {
        QFETCH(QByteArray, png);
        QFETCH(QByteArray, json);
        QFETCH(bool, found);
        QFETCH(bool, slim);
        const QString base = SkinService::skinsDir() + u'/' + uuid;
        // writeFile() is given paths relative to the environment's root, while skinsDir() leads to
        // the place in the data directory, so the paths are converted.
        const QDir root(m_environment->root());
        if (!png.isEmpty())
            m_environment->writeFile(root.relativeFilePath(base + u".png"_s), png);
        if (!json.isEmpty())
            m_environment->writeFile(root.relativeFilePath(base + u".json"_s), json);
        QImage image;
        // Starts as true so that the rows expecting false pass only if cached() really writes the
        // value.
        bool gotSlim = true;
        QCOMPARE(SkinService::cached(uuid, &image, &gotSlim), found);
        if (found)
            QCOMPARE(gotSlim, slim);
        // An empty uuid finds nothing, even in the rows that have just put a valid skin into the
        // cache.
        QVERIFY(!SkinService::cached(QString(), nullptr, nullptr));
    }

    // A uuid that is no uuid names no file: the profile's skin is still shown, nothing cached.
    void oddUuidIsNotCached()
    {
        const QByteArray png = FakeSkins::png({64, 64});
        const QUrl skin = m_skins->add(u"a"_s, png);
        // The entry has no variant, which must not stop the skin from being used.
        m_server->serve(
            u"/minecraft/profile"_s,
            FakeReply::ok(R"({"skins":[{"state":"ACTIVE","url":")" + skin.toEncoded() + R"("}]})"));
        // Used as a file name, this would climb two directories out of skinsDir(). The token still
        // leads to the profile, whose answer does not depend on the uuid, so the skin arrives.
        const SkinOutcome outcome = lookupSkin(u"../../settings"_s, u"tok"_s);
        QVERIFY(outcome.ok);
        QCOMPARE(QDir(SkinService::skinsDir()).entryList(QDir::Files), QStringList());
        // Without a token only the session server is left, and it cannot be asked about something
        // that is no uuid.
        QCOMPARE(lookupSkin(u"../../settings"_s, QString()).ok, false);
        // A blank player fails even though the token and the served profile would have led to a
        // skin.
        QCOMPARE(lookupSkin(u"  "_s, u"tok"_s).ok, false);
    }

    void downloadUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("fetched"); // empty: refused
        QTest::newRow("http upgraded") << u"http://textures.minecraft.net/texture/ab"_s
                                       << u"https://textures.minecraft.net/texture/ab"_s;
        QTest::newRow("https kept") << u"https://textures.minecraft.net/texture/ab"_s
                                    << u"https://textures.minecraft.net/texture/ab"_s;
        // There is normally no TLS on a local test server, so loopback addresses are exempt from
        // the upgrade; the fake server's own skins depend on that.
        QTest::newRow("loopback stays http")
            << u"http://127.0.0.1:8080/t/a"_s << u"http://127.0.0.1:8080/t/a"_s;
        QTest::newRow("localhost stays http")
            << u"http://localhost:8080/t/a"_s << u"http://localhost:8080/t/a"_s;
        QTest::newRow("local file refused") << u"file:///etc/passwd"_s << QString();
        QTest::newRow("other scheme refused") << u"ftp://example.com/a.png"_s << QString();
        // Three slashes leave the host empty, so the right scheme alone is not enough.
        QTest::newRow("no host refused") << u"https:///a.png"_s << QString();
    }

    void downloadUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, fetched);
        // A refused address comes back as an empty QUrl, whose text compares equal to the table's
        // QString().
        QCOMPARE(SkinService::downloadUrl(url).toString(), fetched);
    }

private:
    // Makes the asynchronous fetch look like a plain call. The callback shares ownership of the
    // outcome, so one that arrives after the 20 second limit still writes to live memory.
    SkinOutcome lookupSkin(const QString &player, const QString &token)
    {
        auto outcome = std::make_shared<SkinOutcome>();
        m_service->fetchForAccount(player, token,
                                   [outcome](bool ok, const QImage &skin, bool slim) {
                                       ++outcome->calls;
                                       outcome->ok = ok;
                                       outcome->skin = skin;
                                       outcome->slim = slim;
                                   });
        if (!QTest::qWaitFor([&outcome] { return outcome->calls > 0; }, 20000))
            qWarning("the skin lookup never called back");
        // Returns a copy taken once the first call is in; later calls would not change it.
        return *outcome;
    }

    // An optional lets init() build a fresh environment for each row and cleanup() end it early.
    std::optional<TestEnvironment> m_environment;
    // Declared before the service that holds a pointer to it. Members are destroyed in reverse
    // order, so it outlives the service.
    QNetworkAccessManager m_manager;
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<FakeSessionServer> m_sessions;
    std::unique_ptr<FakeSkins> m_skins;
    std::unique_ptr<SkinService> m_service;
};

QTEST_GUILESS_MAIN(SkinServiceTest)
#include "tst_skinservice.moc"
