// Copies out of the previous launcher's folder: nothing of this launcher is overwritten and
// nothing outside the copied folder is read.
#include "FileSizeLimit.h"
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"
#include "core/FileTree.h"
#include "core/LegacyCopy.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <cerrno>

using namespace Qt::StringLiterals;
using InstanceFixtures::fileContent;
using InstanceFixtures::makeDir;
using InstanceFixtures::writeFile;

namespace {

// QVERIFY2 returns from this helper only: a failed link marks the test as failed, but the calling
// test runs on. The target is stored as given, so a relative one counts from the folder that holds
// the link.
void link(const QString &target, const QString &linkPath)
{
    QVERIFY2(QFile::link(target, linkPath), qPrintable(linkPath));
}

// An old game folder at old/instances/Main/minecraft and, outside the old folder, a game folder
// of someone else's whose every file is named "secret...".
struct OldAndOutside {
    // Has to stay declared before game, whose initializer reads it: members are initialized in
    // declaration order.
    QString old;
    QString game;
    QString outside;

    explicit OldAndOutside(const TestEnvironment &environment)
        : old(environment.path(u"old"_s))
        , game(old + u"/instances/Main/minecraft"_s)
        , outside(environment.path(u"outside"_s))
    {
        writeFile(game + u"/options.txt"_s, "options");
        writeFile(game + u"/mods/own.jar"_s, "own");
        // The outside folder mirrors the names an old game folder uses (saves, mods,
        // resourcepacks, config), so a link put in place of any of them finds something that would
        // show up if it were copied.
        for (const char *file : {"/secret.txt", "/saves/Secret/level.dat", "/mods/secret.jar",
                                 "/resourcepacks/secret.zip", "/config/secret.json"})
            writeFile(outside + QString::fromLatin1(file), "secret");
    }
};

// Case is ignored so that the world named Secret is found as well as the lower-case names. An
// empty list means that nothing from the outside folder came over.
QStringList secretsBelow(const QString &folder)
{
    return InstanceFixtures::filesBelow(folder).filter(u"secret"_s, Qt::CaseInsensitive);
}

} // namespace

// Each test lays out an old folder, runs one or more of the LegacyImport copy functions, and
// checks three things as needed: the files at the destination, the counters and error lines in the
// result, and a hash of the source taken before and after, which shows that copying changed
// nothing there. Things left out on purpose, such as links to the outside, must not appear as
// errors; only entries that failed do.
class LegacyCopyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mergeKeepsExistingFiles()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        const QString mine = environment.path(u"mine"_s);
        writeFile(old + u"/options.txt"_s, "old options");
        writeFile(old + u"/config/a.json"_s, "old a");
        writeFile(old + u"/config/b.json"_s, "old b");
        writeFile(old + u"/logs/latest.log"_s, "log");
        writeFile(mine + u"/options.txt"_s, "my options");
        writeFile(mine + u"/config/a.json"_s, "my a");
        // A clash of kinds: the source has a file where the destination has a folder. The folder
        // has to stay, and the clash counts as kept, not as an error.
        writeFile(old + u"/resourcepacks"_s, "a file where the destination has a folder");
        makeDir(mine + u"/resourcepacks"_s);
        const QByteArray before = InstanceFixtures::treeHash(old);

        LegacyImport::Result result;
        LegacyImport::copyTree(
            old, mine, [](const QString &name) { return name == "logs"_L1; }, result, 0);
        QCOMPARE(fileContent(mine + u"/options.txt"_s), QByteArray("my options"));
        QCOMPARE(fileContent(mine + u"/config/a.json"_s), QByteArray("my a"));
        QCOMPARE(fileContent(mine + u"/config/b.json"_s), QByteArray("old b"));
        QVERIFY(!QFileInfo::exists(mine + u"/logs"_s));
        QVERIFY(QFileInfo(mine + u"/resourcepacks"_s).isDir());
        // Only config/b.json is new. The three kept are options.txt, config/a.json and the
        // resourcepacks clash; logs is skipped and counts in neither.
        QCOMPARE(result.filesCopied, 1);
        QCOMPARE(result.filesKeptExisting, 3);
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    // The skip test applies at the top only; the two desktop leftovers wherever merging walks.
    void leftOutEntries()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        const QString mine = environment.path(u"mine"_s);
        for (const char *path :
             {"/.DS_Store", "/Thumbs.db", "/merged/.DS_Store", "/merged/keep.txt",
              "/fresh/.DS_Store", "/fresh/logs/x.log", "/logs/x.log"})
            writeFile(old + QString::fromLatin1(path), "x");
        // This folder decides the outcome: "merged" exists on both sides and is walked entry by
        // entry, while "fresh" is missing here and comes over as a whole, with its .DS_Store and
        // its own logs folder.
        makeDir(mine + u"/merged"_s);

        LegacyImport::Result result;
        LegacyImport::copyTree(
            old, mine, [](const QString &name) { return name == "logs"_L1; }, result, 0);
        QVERIFY(!QFileInfo::exists(mine + u"/.DS_Store"_s));
        QVERIFY(!QFileInfo::exists(mine + u"/Thumbs.db"_s));
        QVERIFY(!QFileInfo::exists(mine + u"/merged/.DS_Store"_s));
        QVERIFY(QFileInfo::exists(mine + u"/merged/keep.txt"_s));
        QVERIFY(QFileInfo::exists(mine + u"/fresh/.DS_Store"_s));
        QVERIFY(QFileInfo::exists(mine + u"/fresh/logs/x.log"_s));
        QVERIFY(!QFileInfo::exists(mine + u"/logs"_s));
        // merged/keep.txt, fresh/.DS_Store and fresh/logs/x.log.
        QCOMPARE(result.filesCopied, 3);
    }

    // Each failed entry is one line that says what the system said about it.
    void failedEntriesBecomeErrorLines()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        writeFile(old + u"/saves/World/level.dat"_s, "level");
        writeFile(old + u"/options.txt"_s, "x");
        // A plain file as the parent makes every path below it impossible, so each top entry fails
        // with ENOTDIR without any change of permissions.
        const QString blocker = writeFile(environment.path(u"blocker"_s), "a file, not a folder");

        LegacyImport::Result result;
        LegacyImport::copyTree(old, blocker + u"/below"_s, {}, result, 0);
        // One line for each top entry, options.txt before saves. The failed folder is named
        // itself, not the level.dat inside it.
        QCOMPARE(result.errors.size(), 2);
        QVERIFY2(result.errors[0].startsWith(u"couldn't copy options.txt: "_s),
                 qPrintable(result.errors[0]));
        QCOMPARE(result.errors[1], u"couldn't copy saves: "_s + qt_error_string(ENOTDIR));

        int files = -1;
        QStringList errors;
        // The same failure through copyFolder: it returns false and hands out the lines through
        // its pointer instead of a Result.
        QVERIFY(!LegacyImport::copyFolder(old, blocker + u"/below"_s, &files, &errors));
        QCOMPARE(errors.size(), 2);
    }

    void copyFolderOfAMissingSource()
    {
        TestEnvironment environment;
        int files = -1;
        // Both outputs start with wrong values, -1 and a stale line, to prove that the call sets
        // them even when there is nothing to copy. A missing source counts as success.
        QStringList errors{u"stale"_s};
        QVERIFY(LegacyImport::copyFolder(environment.path(u"missing"_s), environment.path(u"to"_s),
                                         &files, &errors));
        QCOMPARE(files, 0);
        QCOMPARE(errors, QStringList());
    }

    void worldsGetTheLabelWhenTaken()
    {
        TestEnvironment environment;
        const QString oldGame = environment.path(u"old/minecraft"_s);
        const QString newGame = environment.path(u"new"_s);
        writeFile(oldGame + u"/saves/Free/level.dat"_s, "free");
        writeFile(oldGame + u"/saves/Taken/level.dat"_s, "old taken");
        writeFile(oldGame + u"/saves/Full/level.dat"_s, "old full");
        writeFile(oldGame + u"/saves/notes.txt"_s, "not a world");
        writeFile(newGame + u"/saves/Taken/level.dat"_s, "mine");
        writeFile(newGame + u"/saves/Full/level.dat"_s, "mine");
        writeFile(newGame + u"/saves/Full (Pack)/level.dat"_s, "mine too");

        LegacyImport::Result result;
        // The label is the second choice of name. Free is not taken and keeps its name, Taken
        // becomes "Taken (Pack)", and Full finds both names in use, so it is not copied at all.
        LegacyImport::copyWorlds(oldGame, u"Pack"_s, newGame, result);
        QCOMPARE(fileContent(newGame + u"/saves/Free/level.dat"_s), QByteArray("free"));
        QCOMPARE(fileContent(newGame + u"/saves/Taken (Pack)/level.dat"_s),
                 QByteArray("old taken"));
        QCOMPARE(fileContent(newGame + u"/saves/Full (Pack)/level.dat"_s), QByteArray("mine too"));
        // A loose file in saves is not a world: it is neither copied nor counted.
        QVERIFY(!QFileInfo::exists(newGame + u"/saves/notes.txt"_s));
        // Free and Taken were copied, with one file each; Full is the one kept. Nothing already in
        // the new folder was replaced.
        QCOMPARE(result.worlds, 2);
        QCOMPARE(result.filesKeptExisting, 1);
        QCOMPARE(result.filesCopied, 2);
    }

    // A link to its own parent, or two links pointing at each other, must end and copy nothing
    // twice.
    void linkLoopsEnd()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        writeFile(old + u"/a/file.txt"_s, "a");
        writeFile(old + u"/b/file.txt"_s, "b");
        // Three links make two kinds of loop: a holds a link to itself, and a and b each hold a
        // link to the other.
        link(old + u"/a"_s, old + u"/a/parent"_s);
        link(old + u"/b"_s, old + u"/a/to-b"_s);
        link(old + u"/a"_s, old + u"/b/to-a"_s);
        const QByteArray before = InstanceFixtures::treeHash(old);

        int files = 0;
        QStringList errors;
        QVERIFY(LegacyImport::copyFolder(old, environment.path(u"copy"_s), &files, &errors));
        const QString copy = environment.path(u"copy"_s);
        QVERIFY(!QFileInfo::exists(copy + u"/a/parent"_s));
        QCOMPARE(fileContent(copy + u"/a/to-b/file.txt"_s), QByteArray("b"));
        // On the way a, to-b the walk is already inside a, so to-a would lead back into it and is
        // left out. Reached from b instead, the same folder a is still copied, as the next check
        // shows.
        QVERIFY(!QFileInfo::exists(copy + u"/a/to-b/to-a"_s));
        QCOMPARE(fileContent(copy + u"/b/to-a/file.txt"_s), QByteArray("a"));
        QVERIFY(!QFileInfo::exists(copy + u"/b/to-a/to-b"_s));
        // Two file.txt from the real folders a and b, and one each through a/to-b and b/to-a.
        QCOMPARE(files, 4);
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    // Links may stand for places inside the copied folder, never for anything outside it.
    void linksOutsideAreLeftOut()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        const QString outside = environment.path(u"outside"_s);
        writeFile(outside + u"/secret.txt"_s, "secret");
        writeFile(old + u"/shared/pack.zip"_s, "pack");
        writeFile(old + u"/real.txt"_s, "real");
        makeDir(old + u"/game"_s);
        // Two links lead outside, one to a folder and one to a file; two stay inside and are
        // followed; one has no target. Only the two inside may leave anything in the copy.
        link(outside, old + u"/game/outside-folder"_s);
        link(outside + u"/secret.txt"_s, old + u"/secret-link.txt"_s);
        link(old + u"/shared"_s, old + u"/game/shared-link"_s);
        link(old + u"/real.txt"_s, old + u"/game/real-link.txt"_s);
        link(old + u"/missing"_s, old + u"/game/broken"_s);
        // Counted from old/game, two steps up is the folder that holds both old and outside, so a
        // relative link has to be resolved before it is compared with the boundary.
        link(u"../.."_s, old + u"/game/up"_s);

        const QString copy = environment.path(u"copy"_s);
        int files = 0;
        // Left-out links do not make the copy a failure: it still returns true.
        QVERIFY(LegacyImport::copyFolder(old, copy, &files));
        QCOMPARE(fileContent(copy + u"/game/shared-link/pack.zip"_s), QByteArray("pack"));
        QCOMPARE(fileContent(copy + u"/game/real-link.txt"_s), QByteArray("real"));
        QVERIFY(!QFileInfo::exists(copy + u"/secret-link.txt"_s));
        QVERIFY(!QFileInfo::exists(copy + u"/game/outside-folder"_s));
        QVERIFY(!QFileInfo::exists(copy + u"/game/broken"_s));
        QVERIFY(!QFileInfo::exists(copy + u"/game/up"_s));
        QCOMPARE(files, 4); // real.txt, shared/pack.zip and the two followed links
        QDirIterator walk(copy, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                          QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            walk.next();
            // A followed link must arrive as a real file or folder. A link carried over as a link
            // would point back into the old folder and break once that is deleted.
            QVERIFY2(!walk.fileInfo().isSymLink(), qPrintable(walk.filePath()));
        }
    }

    void copyEntryStaysInItsFolder()
    {
        TestEnvironment environment;
        const QString mods = environment.path(u"old/mods"_s);
        writeFile(environment.path(u"old/elsewhere.jar"_s), "elsewhere");
        writeFile(mods + u"/real.jar"_s, "real");
        makeDir(mods);
        // The target is still in the old folder but above mods. With no boundary given, that
        // already counts as outside.
        link(environment.path(u"old/elsewhere.jar"_s), mods + u"/outside.jar"_s);
        link(mods + u"/real.jar"_s, mods + u"/alias.jar"_s);

        LegacyImport::Result result;
        // True here means that nothing failed, not that something was copied; filesCopied below
        // tells the two apart, with 1 for the alias alone.
        QVERIFY(LegacyImport::copyEntry(mods + u"/outside.jar"_s,
                                        environment.path(u"to/outside.jar"_s), result));
        QVERIFY(LegacyImport::copyEntry(mods + u"/alias.jar"_s, environment.path(u"to/alias.jar"_s),
                                        result));
        QVERIFY(!QFileInfo::exists(environment.path(u"to/outside.jar"_s)));
        QCOMPARE(fileContent(environment.path(u"to/alias.jar"_s)), QByteArray("real"));
        QCOMPARE(result.filesCopied, 1);

        // A wider boundary, given by the caller, lets the same link through.
        QVERIFY(LegacyImport::copyEntry(mods + u"/outside.jar"_s,
                                        environment.path(u"to/outside.jar"_s), result,
                                        environment.path(u"old"_s)));
        QCOMPARE(fileContent(environment.path(u"to/outside.jar"_s)), QByteArray("elsewhere"));
    }

#ifdef Q_OS_UNIX
    // Opening a pipe for reading waits for a writer: the copy would hang at start-up.
    void pipesAreLeftOutAlsoBehindLinks()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        writeFile(old + u"/options.txt"_s, "options");
        QCOMPARE(::mkfifo(QFile::encodeName(old + u"/pipe"_s).constData(), 0600), 0);
        // The link itself looks harmless, so what it points at has to be checked before it is
        // opened.
        link(old + u"/pipe"_s, old + u"/pipe-link"_s);

        const QString copy = environment.path(u"copy"_s);
        int files = 0;
        QVERIFY(LegacyImport::copyFolder(old, copy, &files));
        QCOMPARE(fileContent(copy + u"/options.txt"_s), QByteArray("options"));
        QVERIFY(!FileTree::entryExists(copy + u"/pipe"_s));
        QVERIFY(!FileTree::entryExists(copy + u"/pipe-link"_s));
        // Just options.txt: neither the pipe nor the link to it counts as a file.
        QCOMPARE(files, 1);
    }
#endif

    // Several links to one folder at every level: each way there would copy it again, k^depth
    // times in all. A folder is copied through links once per copy.
    void linksFanningOutCopyEachFolderOnce()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        const QString start = old + u"/instance"_s;
        writeFile(start + u"/file.txt"_s, "start");
        QString previous = start;
        // Each round makes one folder in the store and puts three links to it into the folder of
        // the round before: instance links to n1, n1 to n2, n2 to n3. Without the rule, 1 + 3 + 9
        // + 27 = 40 files would be copied.
        for (const QString &level : {u"n1"_s, u"n2"_s, u"n3"_s}) {
            const QString folder = old + u"/store/"_s + level;
            writeFile(folder + u"/file.txt"_s, level.toLatin1());
            for (const QString &name : {u"l1"_s, u"l2"_s, u"l3"_s})
                link(folder, previous + u'/' + name);
            previous = folder;
        }
        const QByteArray before = InstanceFixtures::treeHash(old);

        const QString copy = environment.path(u"copy"_s);
        int files = 0;
        // The boundary is the whole old folder, since the store lies beside the instance; with the
        // instance alone as the boundary, the links would lead outside.
        QVERIFY(LegacyImport::copyFolder(start, copy, &files, nullptr, old));
        // The instance's own file and one each from n1, n2 and n3.
        QCOMPARE(files, 4);
        // The first link by name wins at each level, so the whole chain is found below l1 and the
        // names l2 and l3 stay absent.
        QCOMPARE(fileContent(copy + u"/l1/l1/l1/file.txt"_s), QByteArray("n3"));
        QVERIFY(!FileTree::entryExists(copy + u"/l2"_s));
        QVERIFY(!FileTree::entryExists(copy + u"/l1/l3"_s));
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    // The folder a copy starts from counts like any entry: a link out of the boundary is left
    // out, wherever it stands.
    void rootsOutsideTheBoundaryAreLeftOut_data()
    {
        QTest::addColumn<QString>("linkName"); // in the old game folder, to the same outside name
        QTest::newRow("config, merged") << u"config"_s;
        QTest::newRow("saves") << u"saves"_s;
        QTest::newRow("mods") << u"mods"_s;
        QTest::newRow("resourcepacks") << u"resourcepacks"_s;
    }

    void rootsOutsideTheBoundaryAreLeftOut()
    {
        QFETCH(QString, linkName);
        TestEnvironment environment;
        const OldAndOutside folders(environment);
        // Clears the name for the link, which cannot be made over an existing entry. Only mods
        // exists at this point; for the other rows there is nothing to remove.
        FileTree::removeTree(folders.game + u'/' + linkName);
        link(folders.outside + u'/' + linkName, folders.game + u'/' + linkName);
        // Taken after the link is in place, so the hash describes exactly the tree that the copies
        // are given.
        const QByteArray before = InstanceFixtures::treeHash(folders.old);
        const QString mine = environment.path(u"mine"_s);
        // With config already in the destination, the config row goes through merging;
        // resourcepacks has no folder there and goes through the copy of a whole new entry.
        makeDir(mine + u"/config"_s);

        // saves and mods are kept out of the general copy because copyWorlds and copyOwnMods
        // handle them below.
        const auto ownSteps = [](const QString &name) {
            return name == "saves"_L1 || name == "mods"_L1;
        };
        LegacyImport::Result result;
        LegacyImport::copyTree(folders.game, mine, ownSteps, result, 0, folders.old);
        // Here the link is the starting folder itself, not an entry met on the walk, so the
        // boundary has to be tested before anything is listed.
        LegacyImport::copyTree(folders.game + u'/' + linkName, mine + u'/' + linkName, {}, result,
                               1, folders.old);
        LegacyImport::copyWorlds(folders.game, u"Main"_s, mine, result, folders.old);
        LegacyImport::copyOwnMods(folders.game, mine, result, folders.old);
        QCOMPARE(secretsBelow(mine), QStringList());
        QCOMPARE(result.errors, QStringList());
        QCOMPARE(result.worlds, 0);
        // own.jar comes over in every row but the one where the mods folder itself was replaced by
        // the link.
        QCOMPARE(result.mods, linkName == "mods"_L1 ? 0 : 1);
        QCOMPARE(InstanceFixtures::treeHash(folders.old), before);
    }

    // Only mods that were copied count: links left out and pipes do not.
    void modsCountWhatWasCopied()
    {
        TestEnvironment environment;
        const OldAndOutside folders(environment);
        const QString mods = folders.game + u"/mods"_s;
        // This jar must not come over: it is missing from the expected names below and adds to no
        // counter.
        writeFile(mods + u"/halvoran-client-1.0.jar"_s, "managed");
        // The same name as a mod in the old folder: the one already here stays, and counts as kept
        // rather than as a mod copied.
        writeFile(environment.path(u"mine/mods/own.jar"_s), "mine");
        writeFile(mods + u"/second.jar"_s, "second");
        link(folders.outside + u"/mods/secret.jar"_s, mods + u"/linked.jar"_s);
        link(mods + u"/second.jar"_s, mods + u"/alias.jar"_s);
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(mods + u"/pipe.jar"_s).constData(), 0600), 0);
#endif
        LegacyImport::Result result;
        LegacyImport::copyOwnMods(folders.game, environment.path(u"mine"_s), result, folders.old);
        QCOMPARE(InstanceFixtures::entryNames(environment.path(u"mine/mods"_s)),
                 (QStringList{u"alias.jar"_s, u"own.jar"_s, u"second.jar"_s}));
        QCOMPARE(fileContent(environment.path(u"mine/mods/own.jar"_s)), QByteArray("mine"));
        // second.jar and alias.jar. The alias counts because its target lies in the mods folder
        // itself; linked.jar leads outside and is left out.
        QCOMPARE(result.mods, 2);
        QCOMPARE(result.filesKeptExisting, 1);
        QCOMPARE(result.errors, QStringList());
    }

#ifdef Q_OS_UNIX
    // Catches a copy on a full disk that fails without saying why ("couldn't copy
    // resourcepacks"): each failed line carries the system's reason, once, for a merged entry,
    // a world and a mod alike.
    void fullDiskSaysWhy()
    {
        TestEnvironment environment;
        const OldAndOutside folders(environment);
        // The file lies two folders down, so its failure has to travel up to the line for
        // resourcepacks without losing the reason or gaining a second prefix.
        writeFile(folders.game + u"/resourcepacks/deep/pack.zip"_s, "pack");
        writeFile(folders.game + u"/saves/World/level.dat"_s, "level");
        const QString mine = environment.path(u"mine"_s);
        const QByteArray before = InstanceFixtures::treeHash(folders.old);

        // With a limit of 0 bytes folders can still be made, but the first byte written to a file
        // fails with EFBIG. That stands in for a full disk. The error lines come back joined into
        // one text.
        const std::optional<QByteArray> report = runWithFileSizeLimit(0, [&folders, &mine] {
            LegacyImport::Result result;
            LegacyImport::copyTree(
                folders.game, mine,
                [](const QString &name) { return name == "saves"_L1 || name == "mods"_L1; }, result,
                0, folders.old);
            LegacyImport::copyWorlds(folders.game, u"Main"_s, mine, result, folders.old);
            LegacyImport::copyOwnMods(folders.game, mine, result, folders.old);
            return result.errors.join(u'\n').toUtf8();
        });
        QVERIFY(report);
        const QStringList errors = QString::fromUtf8(*report).split(u'\n');
        // In the order of the three calls: the general copy by name, then the world, then the mod.
        const QStringList entries{u"options.txt"_s, u"resourcepacks"_s, u"world World"_s,
                                  u"mod own.jar"_s};
        QCOMPARE(errors.size(), entries.size());
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // The prefix must appear exactly once: a message wrapped again at each level would
            // repeat it.
            QVERIFY2(errors[i].startsWith(u"couldn't copy "_s + entries[i] + u": "_s)
                         && errors[i].endsWith(qt_error_string(EFBIG))
                         && errors[i].count(u"couldn't copy"_s) == 1,
                     qPrintable(errors[i]));
        }
        QCOMPARE(InstanceFixtures::treeHash(folders.old), before);
    }

    // A folder that cannot be listed would come over empty and pass for a complete copy.
    void unlistableFoldersAreFailedEntries_data()
    {
        QTest::addColumn<QString>("locked");  // below the old game folder
        QTest::addColumn<QString>("mineHas"); // made in the destination first, when not empty
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("fresh folder")
            << u"config"_s << QString()
            << QStringList{u"couldn't copy config"_s, u"couldn't copy world Locked"_s};
        QTest::newRow("merged folder")
            << u"config"_s << u"config"_s
            << QStringList{u"couldn't copy config"_s, u"couldn't copy world Locked"_s};
        // The general copy in this test skips only saves, so the locked mods folder fails there
        // first and then again in copyOwnMods, with the world in between.
        QTest::newRow("saves and mods themselves")
            << u"mods"_s << QString()
            << QStringList{u"couldn't copy mods"_s, u"couldn't copy world Locked"_s,
                           u"couldn't copy mods"_s};
    }

    void unlistableFoldersAreFailedEntries()
    {
        // Has to run before anything is set up: root may list a folder whatever its mode, and the
        // locked folders would then be copied without an error.
        UNPRIVILEGED_OR_RERUN();
        QFETCH(QString, locked);
        QFETCH(QString, mineHas);
        TestEnvironment environment;
        const OldAndOutside folders(environment);
        writeFile(folders.game + u"/config/a.json"_s, "a");
        writeFile(folders.game + u"/saves/Locked/level.dat"_s, "level");
        const QString mine = environment.path(u"mine"_s);
        if (!mineHas.isEmpty())
            makeDir(mine + u'/' + mineHas);
        const QStringList lockedFolders{folders.game + u'/' + locked,
                                        folders.game + u"/saves/Locked"_s};
        const QFileDevice::Permissions mode = QFileInfo(folders.game).permissions();
        // Hashed before locking, because the locked folders could not be read for it.
        const QByteArray before = InstanceFixtures::treeHash(folders.old);
        for (const QString &folder : lockedFolders)
            QVERIFY(QFile::setPermissions(folder, {}));

        LegacyImport::Result result;
        LegacyImport::copyTree(
            folders.game, mine, [](const QString &name) { return name == "saves"_L1; }, result, 0,
            folders.old);
        LegacyImport::copyWorlds(folders.game, u"Main"_s, mine, result, folders.old);
        LegacyImport::copyOwnMods(folders.game, mine, result, folders.old);
        // Unlocked before the first check: a failed check returns from the test and would leave
        // the folders locked, and the last hash has to read them.
        for (const QString &folder : lockedFolders)
            QFile::setPermissions(folder, mode);
        QTEST(result.errors, "errors");
        QCOMPARE(fileContent(mine + u"/options.txt"_s), QByteArray("options"));
        // A world that failed must not leave an empty folder behind, which would look like a world
        // and take its name.
        QVERIFY(!FileTree::entryExists(mine + u"/saves/Locked"_s));
        QCOMPARE(InstanceFixtures::treeHash(folders.old), before);
    }
#endif

    void summaryLine_data()
    {
        QTest::addColumn<bool>("ran");
        QTest::addColumn<QString>("expected");
        // The %1 is part of the path and has to come out unchanged. If the line were built with
        // chained arg() calls, a later value would land in it.
        QTest::newRow("skipped") << false
                                 << u"skipped (done before or no old launcher data at C:/Old %1)"_s;
        QTest::newRow("ran")
            << true
            << u"from C:/Old %1: accounts added [Alex, Sam] skipped [Kim]; main instance -; "
               u"other instances [A]; files copied 12, kept existing 3, worlds 2, mods 1, "
               u"memory yes, errors 1"_s;
    }

    void summaryLine()
    {
        QFETCH(bool, ran);
        LegacyImport::Result result;
        // The row with false gets the same filled-in result, which shows that only the source is
        // used when nothing ran.
        result.ran = ran;
        result.source = u"C:/Old %1"_s;
        result.accountsAdded = {u"Alex"_s, u"Sam"_s};
        result.accountsSkipped = {u"Kim"_s};
        // The main instance is left unset, which the line shows as "-". Errors appear as a number
        // only, without their text.
        result.otherInstances = {u"A"_s};
        result.filesCopied = 12;
        result.filesKeptExisting = 3;
        result.worlds = 2;
        result.mods = 1;
        result.memoryCarried = true;
        result.errors = {u"couldn't copy x"_s};
        QTEST(result.summary(), "expected");
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(LegacyCopyTest)
#include "tst_legacycopy.moc"
