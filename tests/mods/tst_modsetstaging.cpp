#include "ModJar.h"
#include "ModWorld.h"
#include "mods/ModPrepResult.h"
#include "mods/ModSetStaging.h"
#include "mods/ModsManifest.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

class TestModSetStaging : public QObject
{
    Q_OBJECT

private slots:
    // The first candidate with the right digest is copied; others are passed over.
    void copiesTheFirstIdenticalJar()
    {
        ModWorld world;
        const QByteArray jar = modJar(modJson(u"sodium"_s, u"0.6.13"_s));
        const QString different = world.put(world.path(u"local"_s), u"a.jar"_s, "other bytes");
        const QString identical = world.put(world.path(u"app"_s), u"a.jar"_s, jar);
        const QString target = world.path(u"staging/a.jar"_s);
        QDir().mkpath(world.path(u"staging"_s));

        QVERIFY(copyIdenticalJar({world.path(u"missing/a.jar"_s), different, identical},
                                 fileSha256(identical).toUpper(), target));
        QCOMPARE(fileSha256(target), fileSha256(identical));
        QVERIFY(!copyIdenticalJar({different}, fileSha256(identical), world.path(u"b.jar"_s)));
    }

    // A copy never overwrites: with the target taken, the right jar is passed over.
    void passesOverAJarThatCannotBeCopied()
    {
        ModWorld world;
        const QString identical = world.put(world.path(u"app"_s), u"a.jar"_s, "jar bytes");
        const QString target = world.put(world.path(u"staging"_s), u"a.jar"_s, "taken");

        QVERIFY(!copyIdenticalJar({identical}, fileSha256(identical), target));
        QCOMPARE(ModWorld::listing(world.path(u"staging"_s)), QStringList{u"a.jar"_s});
        QVERIFY(!sameFileContents(identical, target));
    }

    // A staged set gets the received bytes as its manifest and must verify.
    void sealsAStagedSet()
    {
        ModWorld world;
        const QString staging = world.path(u"staging"_s);
        const QString jar = world.put(staging + u"/mods"_s, u"a.jar"_s, "jar bytes");
        const QByteArray body = "{\"mods\": [{\"file\": \"a.jar\", \"role\": \"client\", "
                                "\"sha256\": \""
                                + fileSha256(jar).toLatin1() + "\"}]}\n";

        QCOMPARE(sealStagedSet(staging, body), QString());
        QFile manifest(modsManifestPath(staging));
        QVERIFY(manifest.open(QIODevice::ReadOnly));
        QCOMPARE(manifest.readAll(), body);

        QFile::remove(jar);
        QCOMPARE(sealStagedSet(staging, body),
                 u"downloaded set did not verify: a.jar is missing"_s);
    }

    // A manifest that cannot be written is a failure that names the file.
    void reportsAManifestThatCannotBeWritten()
    {
        ModWorld world;
        const QString staging = world.path(u"staging"_s);
        QDir().mkpath(modsManifestPath(staging) + u"/blocked"_s);

        const QString failure = sealStagedSet(staging, "{}");
        QVERIFY2(failure.startsWith(u"Couldn't write %1 ("_s.arg(modsManifestPath(staging))),
                 qPrintable(failure));
        QVERIFY(failure.endsWith(u"); using the current mods."_s));
    }
};

QTEST_GUILESS_MAIN(TestModSetStaging)
#include "tst_modsetstaging.moc"
