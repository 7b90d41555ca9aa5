// The world fake-services serves without a fixture folder holds everything a play needs: for the
// launcher's default game version (the one the main instance and the resolve check ask for) and
// for the older fixture version, the newest stable Fabric loader resolves, the files install,
// Java is provisioned, the mod set syncs from its built-in address, and the fake game runs.
#include "FakeServicesProcess.h"
#include "InstalledGame.h"
#include "TestEnvironment.h"
#include "core/Account.h"
#include "core/Paths.h"
#include "launch/GameLauncher.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class PlayWorldTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gamePlaysFromTheWorld_data()
    {
        QTest::addColumn<QString>("requested");
        QTest::addColumn<QString>("versionId");
        QTest::newRow("default version") << QString() << u"1.21.11-fabric-0.19.5"_s;
        QTest::newRow("older version") << u"1.20.1"_s << u"1.20.1-fabric-0.14.22"_s;
    }

    void gamePlaysFromTheWorld()
    {
        QFETCH(QString, requested);
        TestEnvironment environment;
        FakeServicesProcess services;
        services.startWorld(environment);
        if (QTest::currentTestFailed())
            return;
        Paths::setDataDir(environment.dataDir());
        QNetworkAccessManager manager;
        InstalledGame game;
        installFabricGame(manager, requested, game);
        if (QTest::currentTestFailed())
            return;
        QTEST(game.version.versionId, "versionId");

        QString modSetDir;
        syncModSet(manager, modSetDir);
        if (QTest::currentTestFailed())
            return;

        Account account;
        account.uuid = u"0123456789abcdef0123456789abcdef"_s;
        account.name = u"Player"_s;
        account.accessToken = u"world-token"_s;
        account.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        GameLauncher launcher;
        QStringList lines;
        connect(&launcher, &GameLauncher::logLine, this,
                [&lines](const QString &line) { lines.append(line); });
        QSignalSpy exited(&launcher, &GameLauncher::exited);
        bool started = false;
        QString message;
        launcher.launch(game.version, account, game.javaPath, modSetDir,
                        [&](bool ok, const QString &text) {
                            started = ok;
                            message = text;
                        });
        QVERIFY2(started, qPrintable(message));
        QVERIFY(exited.wait(60000));
        QCOMPARE(exited.constFirst().at(0).toInt(), 0);
        QVERIFY2(lines.contains(u"FAKEGAME main=net.fabricmc.loader.impl.launch.knot.KnotClient"_s),
                 qPrintable(lines.join(u'\n')));
        QVERIFY2(lines.filter(u"FAKEGAME mods-listing="_s).value(0).contains(u"fabric-api-"_s),
                 qPrintable(lines.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(PlayWorldTest)
#include "tst_playworld.moc"
