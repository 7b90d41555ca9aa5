// The whole road from a version request to a Java that runs, against the service fakes as the
// launcher meets them: resolve 1.20.1 with the newest stable Fabric loader, install it, provision
// the Java runtime it asks for, and start that Java.
#include "Completion.h"
#include "ServiceWorld.h"
#include "TestEnvironment.h"
#include "core/Paths.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "game/VersionResolver.h"

#include <QDir>
#include <QDirIterator>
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
        QProcess services;
        services.start(QStringLiteral(FAKE_SERVICES_PATH),
                       {u"--root"_s, QStringLiteral(HALVORAN_SERVICE_FIXTURES), u"--quiet"_s});
        QVERIFY(services.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return services.canReadLine(); }, 10000));
        const QByteArray first = services.readLine().trimmed();
        QVERIFY2(first.startsWith("FAKE_SERVICES "), first.constData());
        environment.set("HALVORAN_SERVICES_BASE", first.mid(14));
        Paths::setDataDir(environment.dataDir());
        QNetworkAccessManager manager;

        VersionResolver resolver(&manager);
        Completion resolving;
        std::optional<VersionResolver::Result> resolved;
        resolver.resolve(u"1.20.1"_s, QString(),
                         [&](bool ok, const VersionResolver::Result &result, const QString &error) {
                             resolved = result;
                             resolving.record(ok, error);
                         });
        QVERIFY(resolving.wait());
        QVERIFY2(resolving.ok, qPrintable(resolving.error));
        QCOMPARE(resolved->versionId, u"1.20.1-fabric-0.14.22"_s);

        GameInstaller installer(&manager);
        Completion installing;
        installer.install(*resolved,
                          [&](bool ok, const QString &error) { installing.record(ok, error); });
        QVERIFY(installing.wait());
        QVERIFY2(installing.ok, qPrintable(installing.error));
        QVERIFY(
            QFile::exists(Paths::librariesDir()
                          + u"/net/fabricmc/fabric-loader/0.14.22/fabric-loader-0.14.22.jar"_s));
        QVERIFY(QFile::exists(Paths::versionsDir() + u"/%1/%1.jar"_s.arg(resolved->versionId)));
        const QStringList natives = filesBelow(Paths::nativesDir() + u'/' + resolved->versionId);
        QVERIFY2(natives.contains(u"linux/x64/org/lwjgl/liblwjgl.so"_s)
                     || natives.contains(u"windows/x64/org/lwjgl/lwjgl.dll"_s),
                 qPrintable(natives.join(u", "_s)));
        QVERIFY(!natives.join(u' ').contains("META-INF"_L1));
        QCOMPARE(filesBelow(Paths::assetsDir() + u"/objects"_s).size(), 3);

        JavaRuntime runtime(&manager);
        Completion ensuring;
        runtime.ensure(resolved->profile["javaVersion"_L1]["component"_L1].toString(),
                       [&](bool ok, const QString &javaPath, const QString &error) {
                           ensuring.record(ok, error, javaPath);
                       });
        QVERIFY(ensuring.wait());
        QVERIFY2(ensuring.ok, qPrintable(ensuring.error));
        QVERIFY(ensuring.path.contains("/java-runtime-gamma/"_L1));

        QProcess java;
        java.start(ensuring.path, {u"-version"_s});
        QVERIFY(java.waitForFinished(60000));
        QCOMPARE(java.exitStatus(), QProcess::NormalExit);
        QCOMPARE(java.exitCode(), 0);
        QVERIFY(java.readAllStandardError().contains("version"));

        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(GamePipelineTest)
#include "tst_gamepipeline.moc"
