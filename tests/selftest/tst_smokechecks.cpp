// The resolve, install and launch checks as scripts meet them: the launcher run as its own
// process against fake-services, which serves the whole world a play needs with the fake game in
// place of the real one.
#include "FakeServicesProcess.h"
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "ServiceFixtures.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

using Environment = QHash<QString, QString>;

// Generous: the machine is shared, and a failing download is retried with growing pauses.
constexpr int launcherTimeoutMs = 240000;

// An address on this machine where nothing listens.

QString sha256Hex(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A previous launcher's folder whose main instance is "Main" and which holds a Fabric instance
// "Other" that can be played once copied.
QString writeOldLauncherFolder(const TestEnvironment &environment)
{
    const QString old = environment.path(u"old"_s);
    InstanceFixtures::writeFile(old + u"/HalvoranClient.cfg"_s,
                                "[General]\nSelectedInstance=Main\n");
    InstanceFixtures::makeInstance(old + u"/instances"_s, u"Main"_s, "name=Main\n",
                                   InstanceFixtures::pack(u"1.20.1"_s));
    InstanceFixtures::makeInstance(
        old + u"/instances"_s, u"Other"_s, "name=Other One\n",
        InstanceFixtures::pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.14.22"_s));
    return old;
}

const QString pendingInstanceLine =
    u"LAUNCH_SMOKE instance=Other name=Other One version=Fabric 0.14.22 · 1.20.1 pending=%1"_s;

} // namespace

class SmokeChecksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolveCheck_data()
    {
        QTest::addColumn<bool>("servicesUp");
        QTest::newRow("services up") << true;
        QTest::newRow("services down") << false;
    }

    // OK names the profile written; down, the resolver's own message and nothing written.
    void resolveCheck()
    {
        QFETCH(bool, servicesUp);
        TestEnvironment environment;
        FakeServicesProcess services;
        if (servicesUp) // else the runner's closed loopback port
            services.startWorld(environment);
        if (QTest::currentTestFailed())
            return;
        const LauncherRun run = runLauncher(
            environment, {u"--dir"_s, environment.dataDir(), u"--smoke"_s}, {}, launcherTimeoutMs);
        const QStringList smoke = run.linesStartingWith(u"SMOKE "_s);
        QVERIFY2(smoke.size() == 1, qPrintable(run.transcript()));
        const QString versionId = u"1.21.11-fabric-0.19.5"_s;
        const QString profile = environment.dataDir() + u"/versions/%1/%1.json"_s.arg(versionId);
        if (servicesUp) {
            QCOMPARE(smoke.first(), u"SMOKE OK profile=%1 path=%2"_s.arg(versionId, profile));
            QVERIFY(QFileInfo(profile).isFile());
            QCOMPARE(run.exitCode, 0);
        } else {
            QVERIFY2(smoke.first().size() > u"SMOKE FAIL "_s.size()
                         && smoke.first().startsWith(u"SMOKE FAIL "_s),
                     qPrintable(smoke.first()));
            QVERIFY(!QFileInfo::exists(profile));
            QCOMPARE(run.exitCode, 2);
        }
    }

    void installCheck_data()
    {
        QTest::addColumn<QStringList>("faults");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("ok") << QStringList() << u"INSTALL_SMOKE OK "_s << 0;
        QTest::newRow("a library answers 500 every time")
            << QStringList{u"--fault"_s, u"/libraries/com/mojang/brigadier/*=status:500"_s}
            << u"INSTALL_SMOKE FAIL "_s << 5;
    }

    // The whole preparation of the selected instance, without an account and without a game.
    void installCheck()
    {
        QFETCH(QStringList, faults);
        QFETCH(QString, line);
        TestEnvironment environment;
        const LauncherRun run = runWithWorld(environment, {u"--smoke-install"_s}, {}, faults);
        const QStringList install = run.linesStartingWith(u"INSTALL_SMOKE "_s);
        QVERIFY2(install.size() == 1, qPrintable(run.transcript()));
        QTEST(run.exitCode, "exitCode");
        if (faults.isEmpty()) {
            QCOMPARE(install.first(), line);
            QVERIFY(QFileInfo(environment.dataDir()
                              + u"/versions/1.21.11-fabric-0.19.5/1.21.11-fabric-0.19.5.jar"_s)
                        .isFile());
        } else {
            QVERIFY2(install.first().startsWith(line) && install.first().size() > line.size(),
                     qPrintable(install.first()));
            QVERIFY(run.linesStartingWith(u"GAME "_s).isEmpty());
        }
    }

    void launchCheck_data()
    {
        QTest::addColumn<Environment>("extra");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("game ends well")
            << Environment{{u"HALVORAN_TEST_EXTRA_GAME_ARGS"_s, u"--fake-exit 0"_s}}
            << u"LAUNCH_SMOKE game exited code=0"_s << 0;
        QTest::newRow("game fails")
            << Environment{{u"HALVORAN_TEST_EXTRA_GAME_ARGS"_s, u"--fake-exit 1"_s}}
            << u"LAUNCH_SMOKE game exited code=1"_s << 7;
        QTest::newRow("game outlives the time limit")
            << Environment{{u"HALVORAN_TEST_EXTRA_GAME_ARGS"_s, u"--fake-sleep-ms 120000"_s},
                           {u"HALVORAN_SMOKE_LAUNCH_SECS"_s, u"2"_s}}
            << u"LAUNCH_SMOKE OK still running after timeout; stopping"_s << 0;
    }

    // The main instance of a new data folder is prepared and played with the offline account;
    // the game's own lines come through and its end decides the exit code.
    void launchCheck()
    {
        QFETCH(Environment, extra);
        TestEnvironment environment;
        const LauncherRun run = runWithWorld(environment, {u"--smoke-launch"_s}, extra);
        const QStringList smoke = run.linesStartingWith(u"LAUNCH_SMOKE "_s);
        QVERIFY2(smoke.size() == 4, qPrintable(run.transcript()));
        QVERIFY2(QRegularExpression(u"^LAUNCH_SMOKE instance=halvoran name=Halvoran Client "
                                    u"version=.+ pending=0$"_s)
                     .match(smoke.at(0))
                     .hasMatch(),
                 qPrintable(smoke.at(0)));
        QCOMPARE(smoke.at(1),
                 u"LAUNCH_SMOKE gameDir="_s + environment.dataDir() + u"/instances/halvoran"_s);
        QVERIFY2(smoke.at(2).startsWith(u"LAUNCH_SMOKE profile=1.21.11-fabric-0.19.5 modsRoot="_s),
                 qPrintable(smoke.at(2)));
        QTEST(smoke.at(3), "lastLine");
        QTEST(run.exitCode, "exitCode");
        QVERIFY(run.lines.filter(u"[offline]"_s).isEmpty());
        QVERIFY(run.lines.filter(u"accessToken offline"_s).isEmpty());
        const bool stopped = smoke.at(3).contains(u"timeout"_s);
        QCOMPARE(run.linesStartingWith(u"LAUNCH_SMOKE game exited"_s).size(), stopped ? 0 : 1);
        // A game stopped at the time limit may not have spoken yet on a loaded machine; one that
        // ended by itself has said all it will.
        if (stopped)
            return;
        const QStringList game = run.linesStartingWith(u"GAME "_s);
        QVERIFY(
            game.contains(u"GAME FAKEGAME main=net.fabricmc.loader.impl.launch.knot.KnotClient"_s));
        QVERIFY(game.contains(u"GAME FAKEGAME gameDir="_s + environment.dataDir()
                              + u"/instances/halvoran"_s));
        // The placeholder reaches the game as its token, and no line shows it as one.
        QVERIFY(game.contains(u"GAME FAKEGAME token-sha256="_s + sha256Hex(u"offline"_s)));
        QVERIFY2(game.filter(u"--username] [HalvoranTest]"_s).size() == 1,
                 qPrintable(game.join(u'\n')));
    }

    // An instance still in the previous launcher's folder is copied before it is played.
    void launchCheckCopiesPendingInstance()
    {
        TestEnvironment environment;
        const QString old = writeOldLauncherFolder(environment);
        const QByteArray oldBefore = InstanceFixtures::treeHash(old);
        const LauncherRun run = runPendingLaunch(environment, old);
        const QStringList smoke = run.linesStartingWith(u"LAUNCH_SMOKE "_s);
        const QString copy = environment.dataDir() + u"/instances/Other"_s;
        QVERIFY2(smoke.size() == 6, qPrintable(run.transcript()));
        QCOMPARE(smoke.at(0), pendingInstanceLine.arg(1));
        QCOMPARE(smoke.at(1), u"LAUNCH_SMOKE copied to "_s + copy);
        QCOMPARE(smoke.at(2), pendingInstanceLine.arg(0));
        QCOMPARE(smoke.at(3), u"LAUNCH_SMOKE gameDir="_s + copy + u"/minecraft"_s);
        QVERIFY2(smoke.at(4).startsWith(u"LAUNCH_SMOKE profile=1.20.1-fabric-0.14.22 "_s),
                 qPrintable(smoke.at(4)));
        QCOMPARE(smoke.at(5), u"LAUNCH_SMOKE game exited code=0"_s);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);
    }

    // The launch check prepares the mods folder as Play does: a jar of the mod set in use that an
    // instance of another game version holds leaves it, though no record says the set put it.
    void launchCheckTakesOutTheSetThatDoesNotApply()
    {
        TestEnvironment environment;
        // The set the world serves, already downloaded, so it is in use from the start.
        ServiceFixtures served(QStringList{QStringLiteral(HALVORAN_SERVICE_FIXTURES)},
                               QUrl(u"http://127.0.0.1:9"_s));
        const QString set = environment.dataDir() + u"/halvoran/current/"_s;
        const QByteArray manifest = served.content(u"halvoran/mods/mods-manifest.json"_s);
        InstanceFixtures::writeFile(set + u"mods-manifest.json"_s, manifest);
        const QJsonArray mods =
            QJsonDocument::fromJson(manifest).object().value("mods"_L1).toArray();
        QVERIFY(!mods.isEmpty());
        for (const QJsonValue &mod : mods) {
            const QString file = mod.toObject().value("file"_L1).toString();
            InstanceFixtures::writeFile(set + u"mods/"_s + file,
                                        served.content(u"halvoran/mods/"_s + file));
        }
        const QString sodium = u"sodium-fabric-0.6.13+mc1.21.11.jar"_s;
        const QString old = writeOldLauncherFolder(environment);
        const QString oldMods = old + u"/instances/Other/minecraft/mods/"_s;
        InstanceFixtures::writeFile(oldMods + sodium, served.content(u"halvoran/mods/"_s + sodium));
        InstanceFixtures::writeFile(oldMods + u"own-mod.jar"_s, "the player's");

        const LauncherRun run = runPendingLaunch(environment, old);
        QVERIFY2(run.exitCode == 0, qPrintable(run.transcript()));
        QCOMPARE(run.linesStartingWith(u"GAME FAKEGAME mods-listing="_s),
                 QStringList{u"GAME FAKEGAME mods-listing=own-mod.jar"_s});
        const QStringList said = run.linesStartingWith(u"MODS "_s);
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.constFirst().startsWith(u"MODS Moved %1 out of mods"_s.arg(sodium)),
                 qPrintable(said.constFirst()));
    }

    // A copy that fails must end the check (not leave it waiting for ever) and leave the old
    // folder as it was. A file the player cannot read makes it fail.
    void launchCheckEndsWhenTheCopyFails()
    {
        UNPRIVILEGED_OR_RERUN();
        TestEnvironment environment;
        const QString old = writeOldLauncherFolder(environment);
        const QString locked = InstanceFixtures::writeFile(
            old + u"/instances/Other/minecraft/options.txt"_s, "fov:90\n");
        QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        const QByteArray oldBefore = InstanceFixtures::treeHash(old);
        const LauncherRun run = runPendingLaunch(environment, old);
        const QStringList smoke = run.linesStartingWith(u"LAUNCH_SMOKE "_s);
        QVERIFY2(smoke.size() == 2, qPrintable(run.transcript()));
        QCOMPARE(smoke.at(0), pendingInstanceLine.arg(1));
        QVERIFY2(smoke.at(1).startsWith(u"LAUNCH_SMOKE FAIL copy: "_s), qPrintable(smoke.at(1)));
        QCOMPARE(run.exitCode, 5);
        QVERIFY(!QFileInfo::exists(environment.dataDir() + u"/instances/Other"_s));
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);
    }

    // An id that names no instance must not quietly play the main instance instead.
    void launchCheckUnknownInstance()
    {
        TestEnvironment environment;
        const LauncherRun run =
            runWithWorld(environment, {u"--smoke-launch"_s},
                         {{u"HALVORAN_SMOKE_INSTANCE"_s, u"no-such-instance"_s}});
        QCOMPARE(run.linesStartingWith(u"LAUNCH_SMOKE "_s),
                 QStringList{u"LAUNCH_SMOKE FAIL no instance no-such-instance"_s});
        QCOMPARE(run.exitCode, 8);
        QVERIFY(!QFileInfo::exists(environment.dataDir() + u"/versions"_s));
    }

private:
    // The launcher run with arguments after "--dir <data>" against the world of fake-services.
    LauncherRun runWithWorld(TestEnvironment &environment, const QStringList &arguments,
                             const Environment &extra = {}, const QStringList &faults = {})
    {
        FakeServicesProcess services;
        services.startWorld(environment, faults);
        if (QTest::currentTestFailed())
            return {};
        return runLauncher(environment, QStringList{u"--dir"_s, environment.dataDir()} + arguments,
                           extra, launcherTimeoutMs);
    }

    // The launch check of "Other" with the old folder given and its one-time import left out.
    LauncherRun runPendingLaunch(TestEnvironment &environment, const QString &old)
    {
        return runWithWorld(environment,
                            {u"--legacy-dir"_s, old, u"--no-legacy-import"_s, u"--smoke-launch"_s},
                            {{u"HALVORAN_SMOKE_INSTANCE"_s, u"Other"_s}});
    }
};

QTEST_GUILESS_MAIN(SmokeChecksTest)
#include "tst_smokechecks.moc"
