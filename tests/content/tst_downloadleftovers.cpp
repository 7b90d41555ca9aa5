// The start-up clean-up of downloads and moves across disks: it takes only the launcher's own
// abandoned part files, and a player's "*.part" files survive any number of starts in every
// folder it looks at.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "content/DownloadLeftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString abandoned = u".halvoran-0123456789abcdef.part"_s;
const QString inFlight = u".halvoran-fedcba9876543210.part"_s;
const QStringList playersFiles{u"notes.part"_s, u"my.pack.part"_s, u".b.jar.part"_s};

// Instances, the game downloads' folders and a previous launcher's folder, each folder holding
// a player's part files and an abandoned and a live part file of the launcher's.
struct World {
    TestEnvironment environment;
    QString game = environment.path(u"data/instances/Survival/minecraft"_s);
    QString legacy = environment.path(u"legacy"_s);
    QString elsewhere = environment.path(u"elsewhere"_s);
    QStringList gameDownloadFolders;
    QList<Instances::Info> instances;

    World()
    {
        for (const QString &name : {u"libraries"_s, u"assets"_s, u"versions"_s, u"runtime"_s})
            gameDownloadFolders.append(environment.path(u"data/"_s + name));
        Instances::Info own;
        own.id = u"survival"_s;
        own.folder = environment.path(u"data/instances/Survival"_s);
        own.gameDir = game;
        Instances::Info pending;
        pending.id = u"old"_s;
        pending.pending = true;
        pending.source = legacy + u"/instances/Old"_s;
        // An own instance whose mods folder a player linked into the previous launcher's.
        Instances::Info linked;
        linked.id = u"linked"_s;
        linked.folder = environment.path(u"data/instances/Linked"_s);
        linked.gameDir = linked.folder + u"/minecraft"_s;
        instances = {own, pending, linked};
        for (const QString &folder : folders())
            fill(environment.path(folder));
        InstanceFixtures::makeDir(linked.gameDir);
        link(legacy + u"/instances/Old/minecraft/mods"_s, linked.gameDir + u"/mods"_s);
        link(elsewhere, environment.path(u"data/libraries/linked"_s));
    }

    static void link(const QString &target, const QString &linkPath)
    {
        if (!QFile::link(target, linkPath))
            qFatal("cannot make the link %s", qPrintable(linkPath));
    }

    static QStringList folders()
    {
        return {u"data/instances/Survival/minecraft/mods"_s,
                u"data/instances/Survival/minecraft/resourcepacks"_s,
                u"data/instances/Survival/minecraft/shaderpacks"_s,
                u"data/instances/Survival/minecraft/saves/Castle/datapacks"_s,
                u"data/instances/Survival/minecraft/mods/sub"_s,
                u"data/instances/Survival/minecraft/config"_s,
                u"data/instances/Survival/minecraft/.halvoran-trash/20250101-000000"_s,
                u"data/instances/Survival/minecraft/.halvoran-removed-mods/20250101-000000"_s,
                u"data/instances/Survival/minecraft/.halvoran-removed-mods/20250101-000000/old"_s,
                u"data/instances/Survival/.halvoran-managed/mods"_s,
                u"data/libraries/org/lwjgl/lwjgl/3.3.3"_s,
                u"data/assets/objects/ab"_s,
                u"data/versions/1.21.11"_s,
                u"data/runtime/java-runtime-delta/linux/bin"_s,
                u"legacy/instances/Old/minecraft/mods"_s,
                u"legacy/instances/Old/minecraft/saves/World/datapacks"_s,
                u"elsewhere"_s};
    }

    static void fill(const QString &folder)
    {
        const QDateTime twoHoursAgo = QDateTime::currentDateTimeUtc().addSecs(-2 * 3600);
        for (const QString &name : playersFiles + QStringList{abandoned}) {
            InstanceFixtures::writeFile(folder + u'/' + name, "half a file");
            InstanceFixtures::setModified(folder + u'/' + name, twoHoursAgo);
        }
        InstanceFixtures::writeFile(folder + u'/' + inFlight, "being written");
    }

    void start() const { DownloadLeftovers::remove(instances, gameDownloadFolders, legacy); }
};

} // namespace

class DownloadLeftoversTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a player's file deleted, a live download of another launcher cut off, the
    // previous launcher's folder written to, and a leftover of the launcher's own left behind.
    void takesOnlyAbandonedOwnParts_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("cleaned");
        for (const QString &folder : World::folders()) {
            const bool cleaned = !folder.startsWith("legacy/"_L1) && folder != "elsewhere"_L1
                                 && !folder.endsWith("/sub"_L1) && !folder.endsWith("/config"_L1);
            QTest::newRow(qPrintable(folder)) << folder << cleaned;
        }
    }
    void takesOnlyAbandonedOwnParts()
    {
        QFETCH(QString, folder);
        QFETCH(bool, cleaned);
        World world;
        const QByteArray legacyBefore = InstanceFixtures::treeHash(world.legacy);
        for (int start = 0; start < 3; ++start)
            world.start();
        const QString path = world.environment.path(folder);
        for (const QString &name : playersFiles)
            QCOMPARE(InstanceFixtures::fileContent(path + u'/' + name), "half a file");
        QCOMPARE(QFileInfo::exists(path + u'/' + abandoned), !cleaned);
        QVERIFY(QFileInfo::exists(path + u'/' + inFlight));
        QCOMPARE(InstanceFixtures::treeHash(world.legacy), legacyBefore);
    }

    // Catches the clean-up taking files through a link a player made: a game downloads' folder,
    // a content folder, the folder of the worlds, the game folder or the instance folder that
    // leads to another place, where the launcher's names may be another launcher's files.
    void leavesWhatALinkLeadsTo_data()
    {
        QTest::addColumn<QString>("link");   // below the test's root, leading to "outside"
        QTest::addColumn<QString>("planted"); // below "outside": a folder the clean-up reads
        QTest::newRow("libraries") << u"data/libraries"_s << QString();
        QTest::newRow("below libraries") << u"data/libraries"_s << u"org/lwjgl"_s;
        QTest::newRow("runtime") << u"data/runtime"_s << u"java/bin"_s;
        QTest::newRow("mods") << u"data/instances/Survival/minecraft/mods"_s << QString();
        QTest::newRow("shader packs")
            << u"data/instances/Survival/minecraft/shaderpacks"_s << QString();
        QTest::newRow("saves") << u"data/instances/Survival/minecraft/saves"_s
                               << u"Castle/datapacks"_s;
        QTest::newRow("game folder") << u"data/instances/Survival/minecraft"_s << u"mods"_s;
        QTest::newRow("instance folder") << u"data/instances/Survival"_s << u"minecraft/mods"_s;
        QTest::newRow("trash") << u"data/instances/Survival/minecraft/.halvoran-trash"_s
                               << u"20250101-000000"_s;
        QTest::newRow("stamp folder of the jars taken out")
            << u"data/instances/Survival/minecraft/.halvoran-removed-mods/20250101-000000"_s
            << u"old"_s;
        QTest::newRow("managed mods")
            << u"data/instances/Survival/.halvoran-managed"_s << u"mods"_s;
    }

    // Catches the clean-up following a link of a part file's name in the launcher's own folders:
    // what it leads to is the player's, and the link itself is left as it is.
    void leavesALinkOfAPartFileName()
    {
        World world;
        const QString mine = world.environment.path(u"elsewhere/mine.jar"_s);
        InstanceFixtures::writeFile(mine, "mine");
        InstanceFixtures::setModified(mine, QDateTime::currentDateTimeUtc().addSecs(-2 * 3600));
        const QString link = world.environment.path(
            u"data/instances/Survival/minecraft/.halvoran-trash/20250101-000000/"_s
            + u".halvoran-1111111111111111.part"_s);
        World::link(mine, link);

        world.start();
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(InstanceFixtures::fileContent(mine), "mine");
    }
    void leavesWhatALinkLeadsTo()
    {
        QFETCH(QString, link);
        QFETCH(QString, planted);
        World world;
        const QString linkPath = world.environment.path(link);
        QVERIFY(QDir(linkPath).removeRecursively());
        const QString outside = world.environment.path(u"outside"_s);
        World::fill(outside + u'/' + planted);
        World::link(outside, linkPath);
        const QByteArray before = InstanceFixtures::treeHash(outside);

        world.start();
        QCOMPARE(InstanceFixtures::treeHash(outside), before);
        QVERIFY(QFileInfo::exists(outside + u'/' + planted + u'/' + abandoned));
    }
};

QTEST_GUILESS_MAIN(DownloadLeftoversTest)
#include "tst_downloadleftovers.moc"
