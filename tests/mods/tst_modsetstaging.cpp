#include "InstanceFixtures.h"
#include "ModJar.h"
#include "ModWorld.h"
#include "mods/HeldModReleases.h"
#include "mods/ModPrepResult.h"
#include "mods/ModSetChoice.h"
#include "mods/ModSetStaging.h"
#include "mods/ModsManifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Writes a set of one jar, release seq, into folder; returns the jar's digest.
QString writeSet(const ModWorld &world, const QString &folder, qint64 seq)
{
    const QByteArray bytes = modJar(modJson(u"sodium"_s, u"0.6.%1"_s.arg(seq)));
    const QString file = u"sodium-0.6.%1.jar"_s.arg(seq);
    const QString digest = fileSha256(world.put(folder + u"/mods"_s, file, bytes));
    const QJsonObject manifest{{u"release"_s, QJsonObject{{u"epoch"_s, 1}, {u"seq"_s, seq}}},
                               {u"mods"_s, QJsonArray{QJsonObject{{u"id"_s, u"sodium"_s},
                                                                  {u"file"_s, file},
                                                                  {u"sha256"_s, digest},
                                                                  {u"size"_s, bytes.size()}}}}};
    world.put(folder, u"mods-manifest.json"_s, QJsonDocument(manifest).toJson());
    return digest;
}

QStringList heldDigests(const QString &dataDir)
{
    QStringList digests;
    const QList<ModsManifest::Mod> held = heldReleaseJars(dataDir);
    for (const ModsManifest::Mod &jar : held)
        digests.append(jar.sha256);
    return digests;
}

} // namespace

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

    // Catches a swap, or the clean-up after one that failed half-way, deleting a release and
    // with it all trace of its jars: the jars it placed in instances would pass for the player's
    // once the set no longer applies there.
    void releasesDeletedStayKnownByTheirJars()
    {
        ModWorld world;
        const QString dataDir = world.path(u"data"_s);
        const QString first = writeSet(world, downloadedModSetDir(dataDir), 1);
        writeSet(world, world.path(u"staging"_s), 2);

        QCOMPARE(swapInStagedSet(world.path(u"staging"_s), dataDir), QString());
        QCOMPARE(heldDigests(dataDir), QStringList{first});
        const QList<ModsManifest::Mod> held = heldReleaseJars(dataDir);
        QCOMPARE(held.constFirst().id, u"sodium"_s);
        QCOMPARE(held.constFirst().file, u"sodium-0.6.1.jar"_s);
        QCOMPARE(held.constFirst().size,
                 QFileInfo(downloadedModSetDir(dataDir) + u"/mods/sodium-0.6.2.jar"_s).size());

        const QString third = writeSet(world, dataDir + u"/halvoran/current.old-5"_s, 3);
        removeLeftovers(dataDir);
        QCOMPARE(heldDigests(dataDir), (QStringList{first, third}));
        QCOMPARE(ModWorld::listing(dataDir + u"/halvoran"_s).filter(u"mods-manifest"_s),
                 QStringList{u"current/mods-manifest.json"_s});
    }

    // Catches the clean-up emptying a folder of the player's that a link of a leftover's name
    // leads to.
    void leftoversThatAreLinksGoAsLinks()
    {
        ModWorld world;
        const QString dataDir = world.path(u"data"_s);
        writeSet(world, downloadedModSetDir(dataDir), 1);
        const QString own = world.path(u"own"_s);
        world.put(own, u"notes.txt"_s, "mine");
        world.put(own + u"/mods"_s, u"mine.jar"_s, "my jar");
        const QStringList before = ModWorld::listing(own);
        const QString halvoran = dataDir + u"/halvoran"_s;
        QVERIFY(QFile::link(own, halvoran + u"/current.old-5"_s));
        QVERIFY(QFile::link(own, halvoran + u"/.staging-7"_s));

        removeLeftovers(dataDir);
        QCOMPARE(ModWorld::listing(own), before);
        QVERIFY(!QFileInfo(halvoran + u"/current.old-5"_s).isSymLink());
        QVERIFY(!QFileInfo(halvoran + u"/.staging-7"_s).isSymLink());
        QVERIFY(QFileInfo::exists(downloadedModSetDir(dataDir) + u"/mods-manifest.json"_s));
    }

    // Catches a list of releases that grows without end, or is rewritten at every launch: it
    // keeps the last 32 releases, a release listed already writes nothing, and a list that is
    // malformed or past its size holds nothing.
    void heldReleasesAreBounded()
    {
        ModWorld world;
        const QString dataDir = world.path(u"data"_s);
        QStringList digests;
        ModsManifest release;
        for (qint64 seq = 1; seq <= 40; ++seq) {
            const QString folder = world.path(u"set-%1"_s.arg(seq));
            digests.append(writeSet(world, folder, seq));
            QVERIFY(ModsManifest::load(folder, &release));
            QVERIFY(rememberHeldRelease(dataDir, release));
        }
        QCOMPARE(heldDigests(dataDir), digests.mid(8));

        const QString list = dataDir + u"/halvoran/held-releases.json"_s;
        QVERIFY(QFile::remove(list));
        QVERIFY(QFile::link(world.path(u"elsewhere.json"_s), list));
        QVERIFY(rememberHeldRelease(dataDir, release) == false);
        QVERIFY(!QFileInfo::exists(world.path(u"elsewhere.json"_s)));
        QVERIFY(QFile::remove(list));

        QVERIFY(rememberHeldRelease(dataDir, release));
        QFile written(list);
        QVERIFY(written.open(QIODevice::Append) && written.write("\n\n") == 2);
        written.close();
        const QByteArray marked = InstanceFixtures::fileContent(list);
        QVERIFY(rememberHeldRelease(dataDir, release)); // listed: nothing to write
        QCOMPARE(InstanceFixtures::fileContent(list), marked);

        world.put(dataDir, u"halvoran/held-releases.json"_s, "{\"releases\": [");
        QCOMPARE(heldDigests(dataDir), QStringList());
        world.put(dataDir, u"halvoran/held-releases.json"_s,
                  QJsonDocument(QJsonObject{{u"releases"_s, QJsonArray()}}).toJson()
                      + QByteArray(1024 * 1024, ' '));
        QCOMPARE(heldDigests(dataDir), QStringList());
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
