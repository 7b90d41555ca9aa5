// Listings kept between calls still show every change made to an instance folder.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/InstanceFolderCache.h"

#include <QDir>
#include <QTest>

#include <chrono>
#include <filesystem>

using namespace Qt::StringLiterals;
using InstanceFixtures::makeOwnInstance;
using InstanceFixtures::pack;
using InstanceFixtures::writeFile;

namespace {

namespace fs = std::filesystem;

// Rewrites a file in place and gives it back its old time, as two writes within one tick of
// the file system's clock leave it.
void rewriteWithinTheSameTick(const QString &path, const QByteArray &content)
{
    // Going through UTF-16 keeps file names outside ASCII intact on the way to the standard
    // library.
    const fs::path native(path.toStdU16String());
    // The time has to be taken before the write, since writing moves it to now.
    const fs::file_time_type before = fs::last_write_time(native);
    writeFile(path, content);
    // With the old time back, neither the time nor the size tells the two versions apart when the
    // new content is as long as the old, as with "name=Alpha" and "name=Bravo".
    fs::last_write_time(native, before);
}

} // namespace

// Checks that a kept listing never hides a change and never gets mixed up between folders. The
// first test reads a folder, changes one thing in it and reads it again; the second reads 300
// folders twice in one call each. Both date their trees back first where a row or pass needs files
// that look long settled.
class InstanceFolderCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesShowAtTheNextRead_data()
    {
        QTest::addColumn<QString>("change");
        // False leaves the files with the times they were just written with, which only the tick
        // row needs.
        QTest::addColumn<bool>("aged");
        QTest::newRow("name written in place") << u"name"_s << true;
        QTest::newRow("version written in place") << u"version"_s << true;
        QTest::newRow("marker removed") << u"marker"_s << true;
        QTest::newRow("game folder renamed") << u"game folder"_s << true;
        QTest::newRow("fresh file changed within a tick") << u"same tick"_s << false;
    }

    void changesShowAtTheNextRead()
    {
        QFETCH(QString, change);
        QFETCH(bool, aged);
        TestEnvironment environment;
        const QString folder =
            makeOwnInstance(environment.path(u"instances"_s), u"a"_s, "name=Alpha\n");
        writeFile(folder + u"/mmc-pack.json"_s, pack(u"1.20.1"_s));
        if (aged)
            InstanceFixtures::ageTree(folder);
        // The checks after this read pin the starting values, so a difference in the second read
        // can come only from the change made in between.
        const InstanceFolderCache::Folder before = InstanceFolderCache::read(folder);
        QCOMPARE(before.record.name, u"Alpha"_s);
        QVERIFY(before.marker.has_value());
        QCOMPARE(before.gameDir, folder + u"/minecraft"_s);
        QCOMPARE(before.record.mcVersion, u"1.20.1"_s);

        // The new name and the new version are as long as the old ones, so a comparison of file
        // sizes alone would miss both changes.
        if (change == "name"_L1)
            writeFile(folder + u"/instance.cfg"_s, "name=Bravo\n");
        else if (change == "version"_L1)
            writeFile(folder + u"/mmc-pack.json"_s, pack(u"1.20.4"_s));
        else if (change == "marker"_L1)
            QVERIFY(QFile::remove(folder + u"/halvoran-instance.json"_s));
        else if (change == "game folder"_L1)
            QVERIFY(QDir(folder).rename(u"minecraft"_s, u".minecraft"_s));
        else
            rewriteWithinTheSameTick(folder + u"/instance.cfg"_s, "name=Bravo\n");

        const InstanceFolderCache::Folder after = InstanceFolderCache::read(folder);
        // Every field is compared in every row, so a change must show in its own field and leave
        // the others as they were: with the marker removed, the name is still Alpha.
        QCOMPARE(after.record.name, change == "name"_L1 || change == "same tick"_L1
                                        ? u"Bravo"_s
                                        : u"Alpha"_s);
        QCOMPARE(after.record.mcVersion, change == "version"_L1 ? u"1.20.4"_s : u"1.20.1"_s);
        QCOMPARE(after.marker.has_value(), change != "marker"_L1);
        QCOMPARE(after.gameDir,
                 folder + (change == "game folder"_L1 ? u"/.minecraft"_s : u"/minecraft"_s));
    }

    // Enough folders to be read on several threads; each answer stays with its own folder,
    // whether read from disk or kept, and a folder that is not an instance stays one.
    void manyFoldersKeepTheirOrder()
    {
        TestEnvironment environment;
        const QString instances = environment.path(u"instances"_s);
        QStringList folders;
        for (int i = 0; i < 300; ++i) {
            const QString name = u"pack-%1"_s.arg(i);
            // Every seventh folder from 3 on (3, 10, 17 and so on to 297) is a bare directory
            // without marker or settings, 43 of the 300.
            folders.append(i % 7 == 3 ? InstanceFixtures::makeDir(instances + u'/' + name)
                                      : makeOwnInstance(instances, name,
                                                        "name=Pack " + QByteArray::number(i) + '\n'));
        }
        InstanceFixtures::ageTree(instances);
        // The second pass asks for the same unchanged folders again; the label tells in a failed
        // marker check which pass it was.
        for (const char *pass : {"from disk", "kept"}) {
            const QList<InstanceFolderCache::Folder> read = InstanceFolderCache::readAll(folders);
            QCOMPARE(read.size(), folders.size());
            for (int i = 0; i < folders.size(); ++i) {
                const bool plain = i % 7 == 3;
                QVERIFY2(read[i].marker.has_value() != plain, pass);
                // A bare folder is named after its directory, "pack-3", while an instance takes
                // the name from its settings, "Pack 4", so an answer in the wrong place shows.
                QCOMPARE(read[i].record.name, (plain ? u"pack-%1"_s : u"Pack %1"_s).arg(i));
            }
        }
        QVERIFY(InstanceFolderCache::readAll({}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(InstanceFolderCacheTest)
#include "tst_instancefoldercache.moc"
