// The whole road from a version request to a Java that runs, against the service fakes as the
// launcher meets them: resolve 1.20.1 with the newest stable Fabric loader, install it, provision
// the Java runtime it asks for, and start that Java.
#include "FakeServicesProcess.h"
#include "InstalledGame.h"
#include "ServiceWorld.h"
#include "TestEnvironment.h"
#include "core/Paths.h"

#include <QNetworkAccessManager>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

class GamePipelineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolveInstallAndStartJava()
    {
        TestEnvironment environment;
        FakeServicesProcess services;
        services.start(environment, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        if (QTest::currentTestFailed())
            return;
        Paths::setDataDir(environment.dataDir());
        QNetworkAccessManager manager;
        InstalledGame game;
        installFabricGame(manager, u"1.20.1"_s, game);
        if (QTest::currentTestFailed())
            return;

        const VersionResolver::Result &resolved = game.version;
        QCOMPARE(resolved.versionId, u"1.20.1-fabric-0.14.22"_s);
        QVERIFY(
            QFile::exists(Paths::librariesDir()
                          + u"/net/fabricmc/fabric-loader/0.14.22/fabric-loader-0.14.22.jar"_s));
        QVERIFY(QFile::exists(Paths::versionsDir() + u"/%1/%1.jar"_s.arg(resolved.versionId)));
        const QStringList natives = filesBelow(Paths::nativesDir() + u'/' + resolved.versionId);
        QVERIFY2(natives.contains(u"linux/x64/org/lwjgl/liblwjgl.so"_s)
                     || natives.contains(u"windows/x64/org/lwjgl/lwjgl.dll"_s),
                 qPrintable(natives.join(u", "_s)));
        QVERIFY(!natives.join(u' ').contains("META-INF"_L1));
        QCOMPARE(filesBelow(Paths::assetsDir() + u"/objects"_s).size(), 3);
        QVERIFY(game.javaPath.contains("/java-runtime-gamma/"_L1));

        QProcess java;
        java.start(game.javaPath, {u"-version"_s});
        QVERIFY(java.waitForFinished(60000));
        QCOMPARE(java.exitStatus(), QProcess::NormalExit);
        QCOMPARE(java.exitCode(), 0);
        QVERIFY(java.readAllStandardError().contains("version"));
    }
};

QTEST_GUILESS_MAIN(GamePipelineTest)
#include "tst_gamepipeline.moc"
