#include "FakeServer.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "core/BuiltinSettings.h"
#include "net/NetworkAccess.h"
#include "ui/logic/UpdateScript.h"
#include "ui/logic/Updater.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString upToDate = u"You're on the latest version (Build 3.3)."_s;
const QString looksWrong = u"Update feed looks wrong; skipping."_s;

QByteArray feedJson(int build, const QString &url, const QString &sha256)
{
    return u"{\"build\": %1, \"version\": \"Build %1\", \"url\": \"%2\", \"sha256\": \"%3\"}"_s
        .arg(build)
        .arg(url, sha256)
        .toUtf8();
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The window's manager, counting the requests that go through it.
class CountingNetwork : public NetworkAccess
{
public:
    int requests = 0;

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override
    {
        ++requests;
        return NetworkAccess::createRequest(op, request, outgoingData);
    }
};

// An updater whose hand-over is recorded instead of ending this process, with every signal
// watched. The temporary folder, the environment and the window's manager belong to the rig.
struct Rig {
    TestEnvironment environment;
    CountingNetwork network;
    QStringList startedScripts;
    int quits = 0;
    bool scriptStarts = true;
    std::unique_ptr<Updater> updater;
    std::unique_ptr<QSignalSpy> availableChanged, found, finished, progress, failed;

    Rig()
    {
        environment.unset("HALVORAN_MOCK");
        environment.unset("HALVORAN_SERVICES_BASE");
        environment.unset("HALVORAN_WINDOWS_FEED");
        QDir().mkpath(temporaryFolder());
        environment.set("TMPDIR", QFile::encodeName(temporaryFolder()));
        updater.reset(createUpdater(nullptr, UpdateHandOver{[this](const QString &script) {
                                                                startedScripts.append(script);
                                                                return scriptStarts;
                                                            },
                                                            [this] { ++quits; }}));
        updater->setNetwork(&network);
        availableChanged =
            std::make_unique<QSignalSpy>(updater.get(), &Updater::updateAvailableChanged);
        found = std::make_unique<QSignalSpy>(updater.get(), &Updater::updateFound);
        finished = std::make_unique<QSignalSpy>(updater.get(), &Updater::checkFinished);
        progress = std::make_unique<QSignalSpy>(updater.get(), &Updater::installProgress);
        failed = std::make_unique<QSignalSpy>(updater.get(), &Updater::installFailed);
    }

    QString temporaryFolder() const { return environment.path(u"tmp"_s); }

    // A feed file named through HALVORAN_WINDOWS_FEED, offering a local installer.
    void offerLocalInstaller(int build, const QByteArray &installer, const QString &sha256)
    {
        const QString installerPath =
            environment.writeFile(u"served/setup-%1.exe"_s.arg(build), installer);
        const QString feedPath = environment.writeFile(
            u"served/feed.json"_s,
            feedJson(build, QUrl::fromLocalFile(installerPath).toString(), sha256));
        environment.set("HALVORAN_WINDOWS_FEED", QFile::encodeName(feedPath));
    }

    // A check by the user that ends in one of its two answers.
    bool checkByUser()
    {
        const qsizetype before = found->size() + finished->size();
        updater->checkNow();
        return QTest::qWaitFor([&] { return found->size() + finished->size() > before; }, 30000);
    }

    bool installEnds()
    {
        const qsizetype failuresBefore = failed->size();
        updater->install();
        return QTest::qWaitFor([&] { return quits > 0 || failed->size() > failuresBefore; }, 30000);
    }

    QStringList updateFolders() const
    {
        return QDir(temporaryFolder()).entryList({u"halvoran-update-*"_s}, QDir::Dirs);
    }
};

} // namespace

class UpdaterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The base class is the updater of a build without an update channel.
    void baseUpdaterNeverFindsAnything()
    {
        Updater updater;
        QSignalSpy found(&updater, &Updater::updateFound);
        QSignalSpy finished(&updater, &Updater::checkFinished);
        updater.scheduleStartupCheck();
        updater.checkNow();
        updater.install();
        QVERIFY(!updater.isUpdateAvailable());
        QVERIFY(found.isEmpty());
        QVERIFY(finished.isEmpty());
    }

    // The whole road of an update: checked installer in a private folder, the script beside
    // it, the hand-over and the exit; a wrong hash or a refused start must end before the
    // launcher quits, and leaves the offer for another try.
    void installFromFileFeed_data()
    {
        QTest::addColumn<bool>("wrongHash");
        QTest::addColumn<bool>("scriptStarts");
        QTest::addColumn<QString>("failure"); // empty: the launcher hands over and quits
        QTest::newRow("installs") << false << true << QString();
        QTest::newRow("wrong hash") << true << true << u"Update download failed: "_s;
        QTest::newRow("start refused") << false << false << u"Couldn't start the installer."_s;
    }

    void installFromFileFeed()
    {
        QFETCH(bool, wrongHash);
        QFETCH(bool, scriptStarts);
        QFETCH(QString, failure);
        Rig rig;
        rig.scriptStarts = scriptStarts;
        const QByteArray installer = QByteArray("MZ installer ").repeated(5000);
        rig.offerLocalInstaller(324, installer,
                                wrongHash ? sha256Of("something else") : sha256Of(installer));
        LogCapture log;
        QVERIFY(rig.checkByUser());
        QCOMPARE(rig.found->size(), 1);
        QVERIFY(rig.finished->isEmpty());
        QCOMPARE(rig.availableChanged->size(), 1);
        QCOMPARE(rig.availableChanged->first().first().toBool(), true);
        QVERIFY(rig.updater->isUpdateAvailable());
        QVERIFY(log.lines().contains(u"UPDATE_CHECK available build 324 (Build 324)"_s));

        QVERIFY(rig.installEnds());
        const QStringList folders = rig.updateFolders();
        if (wrongHash) {
            // A failed download takes its private folder with it, and a wrong hash is final:
            // the same file is not fetched again.
            QCOMPARE(folders, QStringList());
            QCOMPARE(rig.progress->size(), 1);
            QVERIFY(rig.startedScripts.isEmpty());
            const QStringList failures = log.lines().filter(u"UPDATE_CHECK download failed: "_s);
            QCOMPARE(failures.size(), 1);
            QVERIFY2(!failures.first().contains(u"attempts"_s), qPrintable(failures.first()));
        } else {
            QCOMPARE(folders.size(), 1);
            const QString folder = QDir(rig.temporaryFolder()).filePath(folders.first());
            struct stat status { };
            QCOMPARE(stat(QFile::encodeName(folder).constData(), &status), 0);
            QCOMPARE(status.st_mode & 0777, 0700u);
            const QString installerPath =
                QDir(folder).filePath(u"HalvoranClientSetup-324.exe"_s);
            const QString scriptPath = installerPath + u".cmd"_s;
            QCOMPARE(rig.progress->size(), 2);
            QCOMPARE(rig.progress->at(0).first().toString(), u"Downloading update\u2026"_s);
            QCOMPARE(rig.progress->at(1).first().toString(), u"Installing\u2026"_s);
            QCOMPARE(readAll(installerPath), installer);
            QCOMPARE(readAll(scriptPath),
                     updateScript(installerPath, QCoreApplication::applicationFilePath(),
                                  QCoreApplication::applicationPid()));
            QCOMPARE(rig.startedScripts, QStringList{scriptPath});
            QVERIFY(rig.network.requests > 0);
        }
        if (failure.isEmpty()) {
            QVERIFY(rig.failed->isEmpty());
            QCOMPARE(rig.quits, 1);
            return;
        }
        QCOMPARE(rig.quits, 0);
        QCOMPARE(rig.failed->size(), 1);
        QVERIFY2(rig.failed->first().first().toString().startsWith(failure),
                 qPrintable(rig.failed->first().first().toString()));
        // Back to the available state: the user may try again.
        QVERIFY(rig.updater->isUpdateAvailable());
        QVERIFY(rig.installEnds());
        QCOMPARE(rig.failed->size(), 2);
    }

    // Catches a failure that hides why: the installer's private folder can't be made when the
    // temporary folder is a file, and the player is told what the file system said.
    void unusableTemporaryFolderSaysWhy()
    {
        Rig rig;
        const QByteArray installer = "installer 324";
        rig.offerLocalInstaller(324, installer, sha256Of(installer));
        QVERIFY(rig.checkByUser());
        rig.environment.set("TMPDIR",
                            QFile::encodeName(rig.environment.writeFile(u"not-a-folder"_s, "x")));
        QVERIFY(rig.installEnds());
        QCOMPARE(rig.quits, 0);
        QCOMPARE(rig.failed->size(), 1);
        QCOMPARE(rig.failed->first().first().toString(),
                 u"Couldn't prepare the installer: "_s + qt_error_string(ENOTDIR));
        QVERIFY(rig.updater->isUpdateAvailable());
    }

    // Catches the folders of earlier installations (a kill mid-download, a failure) piling up
    // in the temporary folder: the next installation clears them first.
    void earlierUpdateFoldersAreRemoved()
    {
        Rig rig;
        rig.environment.writeFile(u"tmp/halvoran-update-0123/HalvoranClientSetup-324.exe.part"_s,
                                  "half an installer");
        rig.environment.writeFile(u"tmp/someone-else/keep"_s, "kept");
        const QByteArray installer = "installer 324";
        rig.offerLocalInstaller(324, installer, sha256Of(installer));
        QVERIFY(rig.checkByUser());
        QVERIFY(rig.installEnds());
        QCOMPARE(rig.quits, 1);
        QCOMPARE(rig.updateFolders().size(), 1);
        QVERIFY(!rig.updateFolders().contains(u"halvoran-update-0123"_s));
        QCOMPARE(readAll(rig.environment.path(u"tmp/someone-else/keep"_s)), "kept");
    }

    // Catches a feed that sends the updater to another host having its offer taken: the
    // offer is only as good as the feed's own host.
    void redirectToAnotherHostIsRefused()
    {
        Rig rig;
        FakeServer feed;
        FakeServer elsewhere;
        QVERIFY(feed.listen());
        QVERIFY(elsewhere.listen());
        const QString onDomain =
            u"https://downloads."_s + BuiltinSettings::makerWebDomain() + u"/setup.exe"_s;
        elsewhere.serve(u"/feed.json"_s, FakeReply::ok(feedJson(324, onDomain, QString(64, u'0'))));
        feed.serve(u"/updates/windows.json"_s,
                   FakeReply::redirect(elsewhere.url(u"/feed.json"_s).toString()));
        rig.environment.set("HALVORAN_SERVICES_BASE", feed.baseUrl().toString().toUtf8());
        QVERIFY(rig.checkByUser());
        QVERIFY(rig.found->isEmpty());
        QVERIFY(!rig.updater->isUpdateAvailable());
        QVERIFY(elsewhere.requests().isEmpty());
        QVERIFY(rig.finished->first().first().toString().startsWith(
            u"Couldn't check for updates: "_s));
    }

    // Catches the updater using a manager of its own, which ignores the rule that keeps a
    // redirected run on this machine: without the window's manager nothing goes out.
    void requestsGoThroughTheGivenManager()
    {
        Rig rig;
        FakeServer server;
        QVERIFY(server.listen());
        server.serve(u"/updates/windows.json"_s,
                     FakeReply::ok(feedJson(323, QString(), QString())));
        rig.environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        QVERIFY(rig.checkByUser());
        QCOMPARE(rig.network.requests, 1);

        rig.updater->setNetwork(nullptr);
        QVERIFY(rig.checkByUser());
        QCOMPARE(rig.finished->last().first().toString(),
                 u"Couldn't check for updates: no network"_s);
        QCOMPARE(server.requests().size(), 1);
    }

    // Later feeds: a newer build replaces the offer without a second "available" signal, an
    // older one changes nothing.
    void laterChecksKeepTheNewestOffer()
    {
        Rig rig;
        const QByteArray installer = "installer 325";
        rig.offerLocalInstaller(324, "installer 324", sha256Of("installer 324"));
        QVERIFY(rig.checkByUser());
        rig.offerLocalInstaller(325, installer, sha256Of(installer));
        QVERIFY(rig.checkByUser());
        rig.offerLocalInstaller(300, "installer 300", sha256Of("installer 300"));
        QVERIFY(rig.checkByUser());
        QCOMPARE(rig.found->size(), 2);
        QCOMPARE(rig.finished->size(), 1);
        QCOMPARE(rig.finished->first().first().toString(), upToDate);
        QCOMPARE(rig.availableChanged->size(), 1);
        QVERIFY(rig.updater->isUpdateAvailable());

        QVERIFY(rig.installEnds());
        QCOMPARE(rig.quits, 1);
        QCOMPARE(rig.startedScripts.size(), 1);
        QVERIFY(rig.startedScripts.first().endsWith(u"/HalvoranClientSetup-325.exe.cmd"_s));
        QCOMPARE(readAll(rig.startedScripts.first().chopped(4)), installer);
    }

    // Checks by the user against the feed over HTTP, each answered with its text.
    void checkOverHttp_data()
    {
        const QString onDomain =
            u"https://downloads."_s + BuiltinSettings::makerWebDomain() + u"/setup.exe"_s;
        const QString plainHttp = QString(onDomain).replace(u"https:"_s, u"http:"_s);
        const QString hash = QString(64, u'0');
        QTest::addColumn<QList<FakeReply>>("answers");
        QTest::addColumn<QString>("message"); // empty: the build is found
        QTest::addColumn<int>("requests");
        QTest::newRow("up to date")
            << QList<FakeReply>{FakeReply::ok(feedJson(323, onDomain, hash))} << upToDate << 1;
        QTest::newRow("not JSON") << QList<FakeReply>{FakeReply::ok("<html>maintenance</html>")}
                                  << upToDate << 1;
        QTest::newRow("http installer")
            << QList<FakeReply>{FakeReply::ok(feedJson(324, plainHttp, hash))} << looksWrong << 1;
        QTest::newRow("short hash")
            << QList<FakeReply>{FakeReply::ok(feedJson(324, onDomain, hash.left(63)))} << looksWrong
            << 1;
        QTest::newRow("found") << QList<FakeReply>{FakeReply::ok(feedJson(324, onDomain, hash))}
                               << QString() << 1;
        QTest::newRow("not found") << QList<FakeReply>{FakeReply::withStatus(404)}
                                   << u"Couldn't check for updates: HTTP 404"_s << 1;
        QTest::newRow("five 500s") << QList<FakeReply>(5, FakeReply::withStatus(500))
                                   << u"Couldn't check for updates: HTTP 500"_s << 5;
    }

    void checkOverHttp()
    {
        QFETCH(QList<FakeReply>, answers);
        QFETCH(QString, message);
        QFETCH(int, requests);
        Rig rig;
        FakeServer server;
        QVERIFY(server.listen());
        server.script(u"/updates/windows.json"_s, answers);
        rig.environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        LogCapture log;
        QVERIFY(rig.checkByUser());
        QCOMPARE(server.requests(u"/updates/windows.json"_s).size(), requests);
        if (message.isEmpty()) {
            QCOMPARE(rig.found->size(), 1);
            QVERIFY(rig.finished->isEmpty());
            QVERIFY(rig.updater->isUpdateAvailable());
            return;
        }
        QVERIFY(rig.found->isEmpty());
        QCOMPARE(rig.finished->size(), 1);
        QCOMPARE(rig.finished->first().first().toString(), message);
        QVERIFY(log.lines().contains(u"UPDATE_CHECK "_s + message));
        QVERIFY(!rig.updater->isUpdateAvailable());
        QVERIFY(rig.availableChanged->isEmpty());
    }

    // One request at a time: a second check, or an install, while a check runs does nothing.
    void busyUpdaterIgnoresCalls()
    {
        Rig rig;
        FakeServer server;
        QVERIFY(server.listen());
        server.script(u"/updates/windows.json"_s,
                      {FakeReply::ok(feedJson(323, QString(), QString())).withDelay(1500)});
        rig.environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        QSignalSpy received(&server, &FakeServer::requestReceived);
        rig.updater->checkNow();
        QVERIFY(received.wait(10000));
        rig.updater->checkNow();
        rig.updater->install();
        QVERIFY(rig.finished->wait(10000));
        QCOMPARE(rig.finished->size(), 1);
        QCOMPARE(server.requests().size(), 1);
        QVERIFY(rig.progress->isEmpty());
        QVERIFY(rig.failed->isEmpty());
    }

    // The quiet start-up check: four seconds later, only the log hears of it, and mock mode
    // skips it altogether.
    void startupCheck_data()
    {
        QTest::addColumn<bool>("mock");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("logLine"); // empty: no UPDATE_CHECK line at all
        QTest::newRow("up to date")
            << false << FakeReply::ok(feedJson(323, QString(), QString()))
            << u"UPDATE_CHECK up to date (feed build 323, this build 323)"_s;
        QTest::newRow("failure stays quiet") << false << FakeReply::withStatus(404) << QString();
        QTest::newRow("mock mode")
            << true << FakeReply::ok(feedJson(323, QString(), QString())) << QString();
    }

    void startupCheck()
    {
        QFETCH(bool, mock);
        QFETCH(FakeReply, answer);
        QFETCH(QString, logLine);
        Rig rig;
        if (mock)
            rig.environment.set("HALVORAN_MOCK", "1");
        FakeServer server;
        QVERIFY(server.listen());
        server.serve(u"/updates/windows.json"_s, answer);
        rig.environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        LogCapture log;
        QElapsedTimer clock;
        clock.start();
        rig.updater->scheduleStartupCheck();
        QSignalSpy received(&server, &FakeServer::requestReceived);
        if (mock) {
            QVERIFY(!received.wait(6000));
            return;
        }
        QVERIFY(received.wait(15000));
        // A coarse timer may fire up to 5 % early; what counts is that it is not at once.
        QVERIFY(clock.elapsed() >= 3500);
        const auto logged = [&] { return log.lines().filter(u"UPDATE_CHECK"_s); };
        if (!logLine.isEmpty())
            QTRY_COMPARE_WITH_TIMEOUT(logged(), QStringList{logLine}, 10000);
        // Give a stray signal or line the time to show up.
        QVERIFY(!rig.finished->wait(1000));
        QCOMPARE(logged(), logLine.isEmpty() ? QStringList() : QStringList{logLine});
        QVERIFY(rig.found->isEmpty());
        QVERIFY(rig.finished->isEmpty());
    }
};

QTEST_GUILESS_MAIN(UpdaterTest)
#include "tst_updater.moc"
