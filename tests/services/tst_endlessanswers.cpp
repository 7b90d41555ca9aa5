// Every road that reads an answer into memory must end an answer that never ends: a host that
// answers 200 with no length and keeps sending would otherwise grow the launcher without bound,
// with nothing said. Each road ends at a limit fitted to its answers (so that one just above
// the rate floor ends within minutes where they are small), with the host named and the answer
// called too large, and reads nothing of the reply it cut.
#include "FakeServer.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "content/ModrinthService.h"
#include "mods/HalvoranModSync.h"
#include "net/BoundedGet.h"
#include "net/HttpFetch.h"
#include "services/HalvoranWallet.h"
#include "services/MicrosoftAuth.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// What a road is given: the manager, an address whose answer never ends, and where to say how
// it failed (an empty text for a road that tells only that it failed).
struct RoadRig {
    QNetworkAccessManager *manager = nullptr;
    QUrl endless;
    QString dataDir;
    QObject *context = nullptr;
    std::function<void(const QString &failure)> failed;
};
using Road = std::function<void(RoadRig &rig)>;

} // namespace

Q_DECLARE_METATYPE(Road)

class EndlessAnswersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roadsEndAnEndlessAnswer_data()
    {
        QTest::addColumn<Road>("road");
        // The road's words as its caller gets them; empty for a road that tells only that it
        // failed.
        QTest::addColumn<QString>("words");
        const QString tooLarge = u"The answer from 127.0.0.1 is too large (over %1)"_s;

        QTest::newRow("document (fetchWithRetry)") << Road([](RoadRig &rig) {
            fetchWithRetry(
                rig.manager, rig.endless,
                [failed = rig.failed](const RequestOutcome &outcome, const QByteArray &) {
                    if (!outcome.succeeded())
                        failed(fetchFailureText(outcome));
                });
        }) << tooLarge.arg(u"16 MiB"_s);
        QTest::newRow("picture (boundedGet)") << Road([](RoadRig &rig) {
            boundedGet(rig.manager, rig.endless, {}, rig.context,
                       [failed = rig.failed](bool ok, const QByteArray &, const QString &error) {
                           if (!ok)
                               failed(error);
                       });
        }) << tooLarge.arg(u"2 MiB"_s);
        QTest::newRow("Modrinth versions") << Road([](RoadRig &rig) {
            auto *modrinth = new ModrinthService(rig.manager, {}, rig.context);
            modrinth->projectVersions(
                u"AANobbMI"_s, {}, {},
                [failed = rig.failed](const RequestOutcome &outcome, const QJsonArray &) {
                    if (!outcome.succeeded())
                        failed(outcome.hostText());
                });
        }) << tooLarge.arg(u"32 MiB"_s);
        QTest::newRow("Modrinth search") << Road([](RoadRig &rig) {
            auto *modrinth = new ModrinthService(rig.manager, {}, rig.context);
            modrinth->search(
                u"sodium"_s, {}, u"relevance"_s, 0,
                [failed = rig.failed](const RequestOutcome &outcome, const QJsonObject &) {
                    if (!outcome.succeeded())
                        failed(outcome.hostText());
                });
        }) << tooLarge.arg(u"32 MiB"_s);
        // Its callback carries no words, only the failure.
        QTest::newRow("Modrinth version files (POST)") << Road([](RoadRig &rig) {
            auto *modrinth = new ModrinthService(rig.manager, {}, rig.context);
            modrinth->versionFiles({QString(40, u'a')},
                                   [failed = rig.failed](bool ok, const QJsonObject &) {
                                       if (!ok)
                                           failed(QString());
                                   });
        }) << QString();
        QTest::newRow("mod set manifest") << Road([](RoadRig &rig) {
            auto *sync = new HalvoranModSync(rig.manager, rig.dataDir, QString(), rig.context);
            QObject::connect(sync, &HalvoranModSync::finished, rig.context,
                             [failed = rig.failed](bool ok, bool, const QString &summary) {
                                 if (!ok)
                                     failed(summary);
                             });
            sync->check();
        }) << tooLarge.arg(u"256 KiB"_s);
        QTest::newRow("sign-in chain") << Road([](RoadRig &rig) {
            auto *auth = new MicrosoftAuth(rig.manager, rig.context);
            auth->postForm(
                rig.endless, QUrlQuery{{u"grant_type"_s, u"refresh_token"_s}},
                [failed = rig.failed](bool ok, const QJsonObject &, const QString &error) {
                    if (!ok)
                        failed(error);
                });
        }) << tooLarge.arg(u"64 KiB"_s) + u'.';
        // Its words name the store, and no advice follows: asking again brings the same.
        QTest::newRow("wallet sign-in") << Road([](RoadRig &rig) {
            auto *wallet = new HalvoranWallet(rig.manager, rig.context);
            QObject::connect(wallet, &HalvoranWallet::signInFailed, rig.context, rig.failed);
            wallet->startSignIn(QString(), QString());
        }) << u"The answer from the Halvoran store is too large."_s;
    }

    void roadsEndAnEndlessAnswer()
    {
        QFETCH(Road, road);
        QFETCH(QString, words);
        const LogCapture log;
        FakeServer server;
        QVERIFY(server.listen());
        // Every path of the host answers without end, at 64 MiB/s at most: a flood faster than
        // the event loop takes it would pile up in the network layer's queue, not in the reply.
        server.handle(u"/"_s, [](const FakeRequest &) { return FakeReply::endless(64 * 1024, 1); });
        TestEnvironment environment;
        environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        const QUrl endless = server.url(u"/endless.json"_s);
        environment.set("HALVORAN_MODS_MANIFEST_URL", endless.toString().toUtf8());
        QVERIFY(QDir().mkpath(environment.dataDir()));

        QNetworkAccessManager manager;
        QObject context;
        std::optional<QString> failure;
        int calls = 0;
        RoadRig rig{&manager, endless, environment.dataDir(), &context,
                    [&failure, &calls](const QString &text) {
                        ++calls;
                        failure = text;
                    }};
        QElapsedTimer clock;
        clock.start();
        road(rig);

        // Far longer than the largest limit takes over loopback, far shorter than the road's
        // time-outs: the answer ends for its size, not its time.
        QTRY_VERIFY_WITH_TIMEOUT(failure.has_value(), 60000);
        QCOMPARE(calls, 1);
        const QStringList readAfterTheCut = log.lines().filter(u"device not open"_s);
        QVERIFY2(readAfterTheCut.isEmpty(), qPrintable(readAfterTheCut.join(u'\n')));
        if (!words.isEmpty()) {
            QCOMPARE(*failure, words);
        } else {
            // Ended for its size, before Modrinth's 30 s silence limit could end it.
            QVERIFY2(clock.elapsed() < 25000, qPrintable(QString::number(clock.elapsed())));
        }
    }
};

QTEST_GUILESS_MAIN(EndlessAnswersTest)
#include "tst_endlessanswers.moc"
