#include "ModJar.h"
#include "ModWorld.h"
#include "mods/ModPrepPass.h"
#include "mods/ModPrepResult.h"
#include "mods/ModPreparation.h"
#include "mods/PlacedModsRecord.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class TestModPrepPass : public QObject
{
    Q_OBJECT

private slots:
    // Catches a second backup in the same second replacing the first.
    void backupsKeepPathsAndNeverCollide()
    {
        ModWorld world;
        const QDateTime start(QDate(2025, 3, 4), QTime(5, 6, 7));
        ModPrepPass pass(world.modsDir(), nullptr, start);
        QCOMPARE(pass.removedRoot(), QDir::cleanPath(world.removedDir()));
        QCOMPARE(pass.backupDir(), pass.removedRoot() + u"/20250304-050607"_s);

        QVERIFY(pass.backUp(world.put(world.modsDir(), u"sub/a.jar"_s, "1")));
        QVERIFY(pass.backUp(world.put(world.modsDir(), u"sub/a.jar"_s, "2")));
        QString where;
        QVERIFY(pass.backUp(world.put(world.modsDir(), u"sub/a.jar"_s, "3"), &where));
        QCOMPARE(where, pass.backupDir() + u"/sub/a.jar.2"_s);
        QVERIFY(pass.backUp(world.put(world.managedDir(), u"a.jar"_s, "4")));
        QCOMPARE(ModWorld::listing(world.removedDir()),
                 (QStringList{u"20250304-050607/.halvoran-managed/a.jar"_s,
                              u"20250304-050607/sub/a.jar"_s, u"20250304-050607/sub/a.jar.1"_s,
                              u"20250304-050607/sub/a.jar.2"_s}));
        QVERIFY(ModWorld::listing(world.modsDir()).isEmpty());
        QVERIFY(!pass.backUp(world.path(u"game/mods/missing.jar"_s)));
    }

    // Catches a jar of the player's that leaves mods/ before anything on disk says where it
    // went, and a record rewritten for every jar: at the moment each jar moves, a launcher
    // started anew (this one killed) finds it listed, and the record was written once, before
    // the first move, for all the jars that go together; a jar backed up on its own is written
    // down before its move too. Killed after the moves, the next withdrawal gives every jar back.
    void eachJarTakenAsideIsWrittenDownFirst()
    {
        ModWorld world;
        QStringList jars;
        for (int n = 0; n < 6; ++n) {
            jars.append(u"mod-%1.jar"_s.arg(n));
            world.put(world.modsDir(), jars.last(), modJar(modJson(jars.last(), u"1.0"_s)));
        }
        const auto listedOnDisk = [&world] {
            QStringList listed;
            for (const PlacedModsRecord::Aside &aside : PlacedModsRecord(world.modsDir()).asides())
                listed.append(aside.file);
            return listed;
        };
        {
            PlacedModsRecord record(world.modsDir());
            ModPrepPass pass(world.modsDir(), &record);
            QList<QStringList> listedAtMoves;
            QList<QDateTime> writtenAtMoves;
            pass.setMove([&](const QString &from, const QString &to, QString *error) {
                listedAtMoves.append(listedOnDisk());
                writtenAtMoves.append(
                    QFileInfo(PlacedModsRecord::pathFor(world.modsDir())).metadataChangeTime());
                return Platform::moveEntry(from, to, error);
            });
            QList<ModPrepPass::Leaving> together;
            for (const QString &jar : jars.first(5))
                together.append({world.modsDir() + u'/' + jar, {}, {}});
            QCOMPARE(pass.backUpAll(together), 5);
            QCOMPARE(listedAtMoves, QList<QStringList>(5, jars.first(5)));
            QCOMPARE(writtenAtMoves, QList<QDateTime>(5, writtenAtMoves.first()));

            QVERIFY(pass.backUp(world.modsDir() + u'/' + jars.last()));
            QCOMPARE(listedAtMoves.last(), jars);
        } // killed here: the pass never saved its record

        const ModPrepResult result = withdrawSetMods(world.modsDir(), {});
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), jars);
    }

    // Catches jars written down together and left in the record when a move among them fails:
    // the jars from the failed one on stay where they are, the reason is given, and the record
    // lists only the jars that moved.
    void jarsAfterAFailedMoveStayAndAreNotListed()
    {
        ModWorld world;
        QList<ModPrepPass::Leaving> leaving;
        QStringList jars;
        for (int n = 0; n < 4; ++n) {
            jars.append(u"mod-%1.jar"_s.arg(n));
            leaving.append(
                {world.put(world.modsDir(), jars.last(), QByteArray::number(n)), {}, {}});
        }
        PlacedModsRecord record(world.modsDir());
        ModPrepPass pass(world.modsDir(), &record, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));
        int moves = 0;
        pass.setMove([&moves](const QString &from, const QString &to, QString *error) {
            if (++moves == 3) {
                *error = u"disk gone"_s;
                return false;
            }
            return Platform::moveEntry(from, to, error);
        });
        QString error;
        QCOMPARE(pass.backUpAll(leaving, &error), 2);
        QCOMPARE(error, u"couldn't move it into %1: disk gone"_s.arg(
                            QDir::toNativeSeparators(pass.backupDir())));
        QCOMPARE(ModWorld::listing(world.modsDir()), jars.mid(2));
        QVERIFY(record.save());
        QStringList listed;
        for (const PlacedModsRecord::Aside &aside : PlacedModsRecord(world.modsDir()).asides())
            listed.append(aside.file);
        QCOMPARE(listed, jars.first(2));
    }

    void backupsGoThroughNoLink_data()
    {
        QTest::addColumn<QString>("linked"); // below the backup root, empty for the root itself
        QTest::newRow("backup root") << QString();
        QTest::newRow("stamp folder") << u"20250304-050607"_s;
        QTest::newRow("folder below the stamp") << u"20250304-050607/sub"_s;
    }
    // Catches a jar moved through a link that someone else made among the backups: it would
    // leave for wherever the link points. It stays, and the pass says why.
    void backupsGoThroughNoLink()
    {
        QFETCH(QString, linked);
        ModWorld world;
        const QString link =
            linked.isEmpty() ? world.removedDir() : world.removedDir() + u'/' + linked;
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        QVERIFY(QDir().mkpath(world.path(u"outside"_s)));
        QVERIFY(QFile::link(world.path(u"outside"_s), link));
        const QString jar = world.put(world.modsDir(), u"sub/a.jar"_s, "1");
        ModPrepPass pass(world.modsDir(), nullptr, QDateTime(QDate(2025, 3, 4), QTime(5, 6, 7)));

        QString error;
        QVERIFY(!pass.backUp(jar, nullptr, &error));
        QCOMPARE(error, u"couldn't move it into %1: %2"_s.arg(
                            QDir::toNativeSeparators(pass.backupDir() + u"/sub"_s),
                            linkRefusal(QDir::cleanPath(link))));
        QVERIFY(QFileInfo::exists(jar));
        QCOMPARE(ModWorld::listing(world.path(u"outside"_s)), QStringList());
    }

    // Each jar is read once per pass and each folder listed once until the pass changes it;
    // what is known follows a moved file, and a later pass sees what changed.
    void factsAreKeptAndFollowMoves()
    {
        ModWorld world;
        ModPrepPass pass(world.modsDir());
        const QString jar = world.put(world.modsDir(), u"a.jar"_s, modJar(modJson(u"a"_s, u"1"_s)));
        QCOMPARE(pass.modInfo(jar).id, u"a"_s);
        QCOMPARE(pass.files(world.modsDir()), QStringList{u"a.jar"_s});

        world.put(world.modsDir(), u"a.jar"_s, modJar(modJson(u"changed"_s, u"2"_s), 100));
        world.put(world.modsDir(), u"b.txt"_s, "behind the pass's back");
        QCOMPARE(pass.modInfo(jar).id, u"a"_s);
        QCOMPARE(pass.files(world.modsDir()), QStringList{u"a.jar"_s});
        QCOMPARE(ModPrepPass(world.modsDir()).modInfo(jar).id, u"changed"_s);

        const QString moved = world.modsDir() + u"/c.jar"_s;
        QVERIFY(pass.relocate(jar, moved));
        QCOMPARE(pass.modInfo(moved).id, u"a"_s);
        QVERIFY(!pass.relocate(moved, moved)); // never over an existing file
        QVERIFY(pass.copy(moved, world.modsDir() + u"/d.jar"_s));
        QCOMPARE(pass.modInfo(world.modsDir() + u"/d.jar"_s).id, u"a"_s);
        QVERIFY(!pass.copy(moved, world.modsDir() + u"/d.jar"_s));
        QStringList listed = pass.files(world.modsDir());
        listed.sort();
        QCOMPARE(listed, (QStringList{u"b.txt"_s, u"c.jar"_s, u"d.jar"_s}));

        ModPrepPass later(world.modsDir());
        QCOMPARE(later.modInfo(moved).id, u"changed"_s);
        QVERIFY(later.backUp(moved));
        QVERIFY(later.modInfo(moved).id.isEmpty());
    }

    // Catches a jar moved into the backup folder past the record, which then never lists it to
    // come back, and a file put back from anywhere but the backup folder.
    void movesKeepTheBackupFolderToBackingUp()
    {
        ModWorld world;
        PlacedModsRecord record(world.modsDir());
        ModPrepPass pass(world.modsDir(), &record);
        const QString jar = world.put(world.modsDir(), u"a.jar"_s, "player's");
        QString error;
        const QString intoBackups = pass.backupDir() + u"/a.jar"_s;
        QVERIFY(!pass.relocate(jar, intoBackups, &error));
        QCOMPARE(error, u"%1 is in the backup folder"_s.arg(QDir::toNativeSeparators(intoBackups)));
        QVERIFY(!pass.relocate(jar, pass.removedRoot(), &error));
        QVERIFY(!pass.putBack(jar, world.managedDir() + u"/a.jar"_s, &error));
        QCOMPARE(error, u"%1 is not in the backup folder"_s.arg(QDir::toNativeSeparators(jar)));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{u"a.jar"_s});

        QString backup;
        QVERIFY(pass.backUp(jar, &backup));
        QCOMPARE(record.asides().size(), 1);
        QVERIFY(pass.putBack(backup, jar));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{u"a.jar"_s});
    }

    // Catches a file deleted as its own duplicate, or one deleted without equal bytes.
    void duplicates()
    {
        ModWorld world;
        ModPrepPass pass(world.modsDir());
        const QString a = world.put(world.modsDir(), u"a.jar"_s, "same");
        const QString b = world.put(world.modsDir(), u"b.jar"_s, "same");
        const QString c = world.put(world.modsDir(), u"c.jar"_s, "other");
        QVERIFY(!pass.removeDuplicate(a, a));
        QVERIFY(!pass.removeDuplicate(a, c));
        QVERIFY(!pass.removeDuplicate(a, world.modsDir() + u"/missing.jar"_s));
        QVERIFY(pass.removeDuplicate(b, a));
        QCOMPARE(ModWorld::listing(world.modsDir()), (QStringList{u"a.jar"_s, u"c.jar"_s}));

        // Names differing in case are one file only where the file system ignores case.
        world.put(world.modsDir(), u"A.jar"_s, "same");
        const bool caseSensitive = ModWorld::listing(world.modsDir()).contains(u"A.jar"_s);
        QCOMPARE(isSameFile(world.modsDir() + u"/A.jar"_s, a), !caseSensitive);
        QVERIFY(isSameFile(a, a));
        QVERIFY(!isSameFile(a, c));
    }
};

QTEST_GUILESS_MAIN(TestModPrepPass)
#include "tst_modpreppass.moc"
