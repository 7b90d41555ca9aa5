// The session-server fake decides whether a game may join a server in wallet and link tests, so
// it must refuse what the real one refuses and hand out textures in the real shape.
#include "FakeServer.h"
#include "FakeSessionServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Checks the fake session server over real HTTP: one test posts join requests, the others read
// player profiles. Before each data row init() builds a new server, puts the session fake on it
// and grants one token for the profile id below. The join rows vary the body around that one
// grant, while the profile rows add a player and decode what comes back. Requests share one
// network manager, and each waits for its reply before anything is compared.
const QString uuid = u"0123456789abcdef0123456789abcdef"_s;

} // namespace

class FakeSessionServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new server for each row keeps the recorded joins and added players of one row out of
        // the next; join() relies on this when it expects exactly one record.
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_session = std::make_unique<FakeSessionServer>(*m_server);
        m_session->grantSession(u"token-1"_s, uuid);
    }

    void join_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("accepted");
        // The only grant is token-1 with this profile id, so this row matches on both parts and
        // the two 403 rows below each break one of them.
        QTest::newRow("granted") << QByteArray(R"({"accessToken":"token-1","selectedProfile":")"
                                               + uuid.toLatin1() + R"(","serverId":"abc"})")
                                 << 204 << true;
        // The same id as the granted one, written with dashes and capitals:
        // 01234567-89AB-CDEF-0123-456789ABCDEF must count as 0123456789abcdef0123456789abcdef.
        QTest::newRow("granted, dashed upper-case profile") << QByteArray(
            R"({"accessToken":"token-1","selectedProfile":"01234567-89AB-CDEF-0123-456789ABCDEF","serverId":"abc"})")
                                                            << 204 << true;
        QTest::newRow("other token") << QByteArray(R"({"accessToken":"token-2","selectedProfile":")"
                                                   + uuid.toLatin1() + R"(","serverId":"abc"})")
                                     << 403 << false;
        QTest::newRow("other profile") << QByteArray(
            R"({"accessToken":"token-1","selectedProfile":"ffffffffffffffffffffffffffffffff","serverId":"abc"})")
                                       << 403 << false;
        // Token and profile are right here, so the 400 can come only from the absent serverId; a
        // malformed request is told apart from a refused one.
        QTest::newRow("no server id") << QByteArray(
            R"({"accessToken":"token-1","selectedProfile":")" + uuid.toLatin1() + R"("})")
                                      << 400 << false;
        QTest::newRow("not json") << QByteArray("accessToken=token-1") << 400 << false;
    }

    void join()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, accepted);
        QNetworkRequest request(m_server->url(u"/session/minecraft/join"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
        QNetworkReply *reply = m_manager.post(request, body);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(10000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        reply->deleteLater();
        // Refused and malformed joins are recorded too, so the list holds one entry in every row
        // and only its accepted flag differs.
        QCOMPARE(m_session->joins().size(), 1);
        QCOMPARE(m_session->joins().first().accepted, accepted);
    }

    void profileCarriesBase64Textures_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("slim") << u"slim"_s;
        // A null model stands for a player without a skin model; the skin must then carry no
        // metadata object at all.
        QTest::newRow("no metadata") << QString();
    }

    void profileCarriesBase64Textures()
    {
        QFETCH(QString, model);
        m_session->addPlayer({uuid, u"Steve"_s, u"http://127.0.0.1/skin.png"_s, model});
        const QJsonObject profile = get(u"/session/minecraft/profile/"_s + uuid);
        QCOMPARE(profile.value("name"_L1).toString(), u"Steve"_s);
        const QJsonObject property = profile.value("properties"_L1).toArray().first().toObject();
        QCOMPARE(property.value("name"_L1).toString(), u"textures"_s);
        // The property value is a JSON document of its own, encoded as base64 inside the outer
        // JSON, so it is decoded and parsed a second time to reach textures and SKIN.
        const QJsonObject skin =
            QJsonDocument::fromJson(
                QByteArray::fromBase64(property.value("value"_L1).toString().toLatin1()))
                .object()
                .value("textures"_L1)
                .toObject()
                .value("SKIN"_L1)
                .toObject();
        QCOMPARE(skin.value("url"_L1).toString(), u"http://127.0.0.1/skin.png"_s);
        QCOMPARE(skin.value("metadata"_L1).toObject().value("model"_L1).toString(), model);
        // The comparison above gives an empty string both for an absent metadata object and for an
        // empty model, so presence is checked separately.
        QCOMPARE(skin.contains("metadata"_L1), !model.isEmpty());
    }

    void unknownProfileIsEmpty()
    {
        QCOMPARE(get(u"/session/minecraft/profile/"_s + uuid), QJsonObject());
    }

private:
    // Fetches a path and parses the body as a JSON object. A time-out, an empty body or a body
    // that is no JSON object all give an empty object.
    QJsonObject get(const QString &path)
    {
        QNetworkReply *reply = m_manager.get(QNetworkRequest(m_server->url(path)));
        QSignalSpy finished(reply, &QNetworkReply::finished);
        if (!finished.wait(10000))
            return {};
        reply->deleteLater();
        return QJsonDocument::fromJson(reply->readAll()).object();
    }

    QNetworkAccessManager m_manager;
    std::unique_ptr<FakeServer> m_server;
    // Declared after the server it was built on, so it is destroyed first.
    std::unique_ptr<FakeSessionServer> m_session;
};

QTEST_GUILESS_MAIN(FakeSessionServerTest)
#include "tst_fakesessionserver.moc"
