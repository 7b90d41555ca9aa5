/*
 * Checks how the launcher lists, names, trashes and hashes the files in a game's content folders.
 * The parts meet in the entry: scanContent() records a file's path, size, time and state, and the
 * hash cache decides by size and time whether that file must be read again. The trash works on
 * plain paths and moves files out and back without overwriting. Smaller tables cover the shown
 * name, the file name made from a Modrinth name, the folder of each kind and the loaders of a
 * project type. Tests that need files create them in a TestEnvironment of their own, so no state
 * passes from one test to the next.
 */
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"
#include "content/ContentFileNames.h"
#include "content/ContentFolders.h"
#include "content/ContentKinds.h"
#include "content/ContentScan.h"
#include "content/ContentTrash.h"
#include "content/FileHashCache.h"
#include "core/PartFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// "name" is a file, "name/" a folder.
void makeEntries(const TestEnvironment &environment, const QString &folder,
                 const QStringList &names)
{
    // An empty list creates nothing, not even the folder itself. A failed QVERIFY in here leaves
    // just this helper; the calling test goes on.
    for (const QString &name : names) {
        if (name.endsWith(u'/'))
            QVERIFY(QDir().mkpath(environment.path(folder + u'/' + name)));
        else
            environment.writeFile(folder + u'/' + name, "bytes of " + name.toUtf8());
    }
}

// "name" for an enabled entry, "name (off)" for a disabled one, "@world" before data packs.
QStringList describe(const ContentEntries &entries)
{
    QStringList lines;
    for (const ContentEntry &entry : entries) {
        QString line = QFileInfo(entry.path).fileName();
        if (!entry.world.isEmpty())
            line.prepend(entry.world + u'@');
        if (!entry.enabled)
            line += u" (off)"_s;
        // No expected list holds this mark, so a folder recorded with a size other than 0 makes
        // the comparison fail.
        if (QFileInfo(entry.path).isDir() && entry.size != 0)
            line += u" (folder with a size)"_s;
        lines.append(line);
    }
    return lines;
}

} // namespace

class ContentFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Which entries count, in which order, and how they are marked.
    void scanOrder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected");
        // The order ignores case: sorting by character code would put B.JAR before a.jar. The
        // folder d.jar counts by its name like a file, while the hidden jar and the text file
        // don't.
        QTest::newRow("mods") << ContentKind::mods
                              << QStringList{u"a.jar"_s,       u"B.JAR"_s,     u"c.jar.disabled"_s,
                                             u".hidden.jar"_s, u"notes.txt"_s, u"d.jar/"_s}
                              << QStringList{u"a.jar"_s, u"B.JAR"_s, u"c.jar.disabled (off)"_s,
                                             u"d.jar"_s};
        // The suffix .zip is matched in any case but .disabled just in lower case, so
        // x.zip.DISABLED is no pack at all. Plain folders count as packs, yet a folder can't be
        // disabled by its name: Old.disabled is left out.
        QTest::newRow("resource packs")
            << ContentKind::resourcePacks
            << QStringList{u"Pack.ZIP"_s, u"Faithful/"_s, u"Old.disabled/"_s, u"x.zip.DISABLED"_s,
                           u"y.zip.disabled"_s}
            << QStringList{u"Faithful"_s, u"Pack.ZIP"_s, u"y.zip.disabled (off)"_s};
        // Here the scanned folder is the one that holds the worlds. The world alpha has no
        // datapacks folder and gives no entry, and level.dat is a file and thus no world.
        QTest::newRow("data packs by world")
            << ContentKind::dataPacks
            << QStringList{u"Beta/datapacks/tweaks.zip"_s, u"alpha/"_s,
                           u"Beta/datapacks/.cache.zip"_s, u"level.dat"_s}
            << QStringList{u"Beta@tweaks.zip"_s};
        // With no names the folder is not created, and the scan must answer with an empty list.
        QTest::newRow("missing folder") << ContentKind::shaders << QStringList{} << QStringList{};
    }

    void scanOrder()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        TestEnvironment environment;
        makeEntries(environment, u"folder"_s, names);
        QCOMPARE(describe(scanContent(environment.path(u"folder"_s), kind)), expected);
    }

    void fileSizesAreRecorded()
    {
        TestEnvironment environment;
        environment.writeFile(u"mods/a.jar"_s, QByteArray(1234, 'x'));
        const ContentEntries entries = scanContent(environment.path(u"mods"_s), ContentKind::mods);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().size, 1234);
        // The path comes back in full, not relative to the scanned folder, so it can be opened or
        // handed to the trash as it is.
        QCOMPARE(entries.first().path, environment.path(u"mods/a.jar"_s));
    }

    // The hash cache knows a file by its time to the millisecond: one read differently would
    // hash the whole folder again.
    void fileTimesAreRecordedToTheMillisecond_data()
    {
        QTest::addColumn<QDateTime>("modified");
        // Both days are those of a European clock change, which falls at 01:00 UTC: this time is
        // half an hour after it, the next one the last millisecond before it. An hour lost or
        // added by going through local time would show. The odd milliseconds show a time cut to
        // the second.
        QTest::newRow("recent") << QDateTime(QDate(2024, 3, 31), QTime(1, 30, 0, 123), Qt::UTC);
        QTest::newRow("last millisecond of a second")
            << QDateTime(QDate(2023, 10, 29), QTime(0, 59, 59, 999), Qt::UTC);
    }

    void fileTimesAreRecordedToTheMillisecond()
    {
        QFETCH(QDateTime, modified);
        TestEnvironment environment;
        environment.writeFile(u"mods/a.jar"_s, "jar");
        QFile file(environment.path(u"mods/a.jar"_s));
        // The file must be open for setFileTime() to work, and ReadWrite keeps its content.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
        file.close();
        const ContentEntries entries = scanContent(environment.path(u"mods"_s), ContentKind::mods);
        QCOMPARE(entries.size(), 1);
        // Compared twice: with the time that was set, and with what Qt reads back, since the scan
        // must agree with both.
        QCOMPARE(entries.first().modifiedMs, modified.toMSecsSinceEpoch());
        QCOMPARE(entries.first().modifiedMs, QFileInfo(file).lastModified().toMSecsSinceEpoch());
    }

    void displayName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Known suffixes are cut from the end, first .disabled and then .jar. The dot within 0.6
        // stays, so the name isn't simply cut at a dot.
        QTest::newRow("disabled jar") << u"/g/mods/sodium-0.6.jar.disabled"_s << u"sodium-0.6"_s;
        QTest::newRow("zip then jar") << u"/g/mods/pack.zip.jar"_s << u"pack"_s;
        QTest::newRow("upper-case suffix") << u"/g/resourcepacks/Pack.ZIP"_s << u"Pack"_s;
        // The upper-case ending isn't known as a suffix, and it hides the .jar before it, so
        // nothing is cut.
        QTest::newRow("upper-case disabled stays") << u"x.jar.DISABLED"_s << u"x.jar.DISABLED"_s;
        QTest::newRow("folder") << u"/g/resourcepacks/Faithful"_s << u"Faithful"_s;
    }

    void displayName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(contentDisplayName(path), expected);
    }

    // Names from Modrinth become files: nothing may leave the folder, be a name Windows
    // refuses, on every platform, or be one of the launcher's own names (a part file is removed
    // without a word at the next start).
    void sanitize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The part up to the last slash goes, then the colon, the asterisk and the question mark:
        // bad:na*me?.jar becomes badname.jar.
        QTest::newRow("slash path and forbidden") << u"sub/bad:na*me?.jar"_s << u"badname.jar"_s;
        // A backslash parts folders on every platform here, though on Unix it could be a plain
        // character in a name.
        QTest::newRow("backslash path") << u"sub\\bad.jar"_s << u"bad.jar"_s;
        QTest::newRow("climbing out") << u"..\\..\\evil.jar"_s << u"evil.jar"_s;
        QTest::newRow("hidden") << u".hidden.jar"_s << u"hidden.jar"_s;
        // A single leading dot is removed, not the whole run of them. The rows further down rest
        // on this.
        QTest::newRow("one dot only") << u"..jar"_s << u".jar"_s;
        // An empty result means the name is refused; a caller has to check for it before building
        // a path.
        QTest::newRow("nothing left") << u"?"_s << QString();
        // Windows reserves device names with an extension too, so the part before the dot decides.
        // The row with console.jar shows that a mere beginning doesn't count.
        QTest::newRow("reserved device") << u"con.jar"_s << QString();
        QTest::newRow("reserved any case") << u"LPT1"_s << QString();
        QTest::newRow("reserved prefix is fine") << u"console.jar"_s << u"console.jar"_s;
        // Windows drops a dot or space at the end of a name, so the file would end up under
        // another name. Such names are refused and not trimmed.
        QTest::newRow("trailing dot") << u"mod.jar."_s << QString();
        QTest::newRow("trailing space") << u"mod.jar "_s << QString();
        QTest::newRow("NUL refused") << u"x\u0000y.jar"_s << QString();
        // The whole name is checked before its folder part is cut off; the last part alone, x.jar,
        // would pass.
        QTest::newRow("NUL in the folder part refused") << u"a\u0000/x.jar"_s << QString();
        QTest::newRow("unit separator") << u"x\u001f.jar"_s << QString();
        // DEL and the C1 controls from 0x80 to 0x9f are refused, tested at both ends of the range.
        // The no-break space, 0xa0, is the first character after it and stays.
        QTest::newRow("DEL") << u"x\u007f.jar"_s << QString();
        QTest::newRow("first C1 control") << u"x\u0080.jar"_s << QString();
        QTest::newRow("last C1 control") << u"x\u009f.jar"_s << QString();
        QTest::newRow("no-break space kept") << u"x\u00a0y.jar"_s << u"x\u00a0y.jar"_s;
        // Such characters change the order in which text is shown, so the name on screen could
        // hide its real ending. The rows take values from both ranges, U+202A to U+202E and U+2066
        // to U+2069.
        QTest::newRow("right-to-left override") << u"raj\u202e.exe"_s << QString();
        QTest::newRow("left-to-right embedding") << u"x\u202a.jar"_s << QString();
        QTest::newRow("first isolate") << u"x\u2066.jar"_s << QString();
        QTest::newRow("last isolate") << u"x\u2069.jar"_s << QString();
        QTest::newRow("console input") << u"CONIN$.jar"_s << QString();
        // Windows takes the superscript digits 1 to 3 after COM and LPT like the plain ones.
        QTest::newRow("superscript port") << u"com\u00b3.jar"_s << QString();
        // Taking one dot from three leaves two, the name of the parent folder, so the check must
        // come after the dot is removed.
        QTest::newRow("three dots leave a parent step") << u"..."_s << QString();
        QTest::newRow("plus kept")
            << u"sodium-fabric-0.6.0+mc1.21.jar"_s << u"sodium-fabric-0.6.0+mc1.21.jar"_s;
        // The form of a part file's own name. The rows below reach it in different ways, and it
        // must be recognised in the cleaned name, not in the given one.
        const QString part = u".halvoran-0123456789abcdef.part"_s;
        // Two leading dots come in, one is removed, and what is left is the launcher's name with
        // its dot.
        QTest::newRow("part-file name behind a second dot") << u'.' + part << QString();
        QTest::newRow("part-file name in a path") << u"mods/."_s + part << QString();
        // Removing the colon brings the two dots together, then one dot goes: again the launcher's
        // name is left. So neither step may come after the check.
        QTest::newRow("part-file name behind a forbidden character") << u".:"_s + part << QString();
        QTest::newRow("part-file name in upper case") << u'.' + part.toUpper() << QString();
        // Adding .disabled to a launcher's name doesn't make it a free one.
        QTest::newRow("part-file name, disabled") << u'.' + part + u".disabled"_s << QString();
        QTest::newRow("trash folder name") << u"..halvoran-trash"_s << QString();
        // The single leading dot is removed, and without it the name is no longer one of the
        // launcher's, so it is accepted.
        QTest::newRow("launcher's name without its dot is plain")
            << part << u"halvoran-0123456789abcdef.part"_s;
    }

    void sanitize()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        const QString sanitized = sanitizeFileName(name);
        QCOMPARE(sanitized, expected);
        // Asked again of the real result in each row, apart from the expected text, as this is the
        // rule that protects a player's file at the next start.
        QVERIFY(!PartFiles::isPartFileName(sanitized));
    }

    void trashUsesTheSecondOfTheMove()
    {
        TestEnvironment environment;
        const QString x = environment.writeFile(u"game/mods/x.jar"_s, "x");
        const QString y = environment.writeFile(u"game/mods/y.jar"_s, "y");
        // One second more would change the day and the month, so a stamp that is rounded up or
        // mixes its fields can't pass: it would read 20250201-000000.
        const QDateTime lastSecondOfJanuary(QDate(2025, 1, 31), QTime(23, 59, 59));
        // The clock is handed in, so the stamp folder's name is known beforehand.
        const ContentTrash trash(environment.path(u"game"_s),
                                 [lastSecondOfJanuary] { return lastSecondOfJanuary; });
        QString movedTo;
        QVERIFY(trash.moveIn(x, &movedTo));
        // The out parameters may be left off. Both files go into the same stamp folder, as the
        // clock stands still.
        QVERIFY(trash.moveIn(y));
        const QString stamp = environment.path(u"game/.halvoran-trash/20250131-235959"_s);
        QCOMPARE(movedTo, stamp + u"/x.jar"_s);
        QVERIFY(QFileInfo::exists(stamp + u"/y.jar"_s));
        QVERIFY(!QFileInfo::exists(x));
        QCOMPARE(trashStamp(lastSecondOfJanuary), u"20250131-235959"_s);
    }

    // The trash never overwrites: a second file of the same name in the same second stays put.
    void trashKeepsWhatIsThere()
    {
        TestEnvironment environment;
        const QString first = environment.writeFile(u"game/mods/x.jar"_s, "first");
        // The frozen clock puts both moves into the same second and so into the same folder, where
        // the names clash.
        const ContentTrash trash(environment.path(u"game"_s),
                                 [] { return QDateTime(QDate(2025, 1, 1), QTime(0, 0)); });
        QVERIFY(trash.moveIn(first));
        const QString second = environment.writeFile(u"game/mods/x.jar"_s, "second");
        QString error;
        QVERIFY(!trash.moveIn(second, nullptr, &error));
        // The message names the place relative to the game folder, with the stamp, so the player
        // can find the file already there.
        QCOMPARE(error, u".halvoran-trash/20250101-000000/x.jar is already there"_s);
        QVERIFY(QFileInfo::exists(second));
        QFile kept(trash.stampFolder() + u"/x.jar"_s);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("first"));
    }

    // A refused move says why, for the player's toast, and leaves the entry where it was.
    void trashSaysWhyItRefuses_data()
    {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("reason");
        // The system's own words are expected, built here from the error number, so the row holds
        // in whatever language the system speaks.
        QTest::newRow("file gone") << u"gone"_s << QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("a file where the trash goes")
            << u"trash is a file"_s << u"the trash folder can't be created"_s;
        QTest::newRow("folder read-only")
            << u"read-only"_s << QString::fromLocal8Bit(std::strerror(EACCES));
    }

    void trashSaysWhyItRefuses()
    {
        QFETCH(QString, blocker);
        QFETCH(QString, reason);
        // Permission bits don't hold back root, so this row makes sense just for an ordinary user.
        // The others need no such condition.
        if (blocker == "read-only"_L1)
            READ_ONLY_FOLDER_OR_SKIP();
        TestEnvironment environment;
        const QString game = environment.path(u"game"_s);
        const QString jar = environment.writeFile(u"game/mods/x.jar"_s, "x");
        const QString mods = QFileInfo(jar).path();
        const QFileDevice::Permissions mode = QFileInfo(mods).permissions();
        // Sets up the one obstacle of the row. The read-only case acts on the folder and not on
        // the jar, because moving a file away changes the folder that lists it; reading and
        // entering stay allowed so that the listing below works.
        if (blocker == "gone"_L1)
            QVERIFY(QFile::remove(jar));
        else if (blocker == "trash is a file"_L1)
            environment.writeFile(u"game/.halvoran-trash"_s, "not a folder");
        else
            QVERIFY(QFile::setPermissions(mods, QFile::ReadOwner | QFile::ExeOwner));
        // Runs on each way out, a failed check included, since a folder left read-only would keep
        // its content from being removed. For the other rows it sets the mode the folder already
        // has.
        const auto restore = qScopeGuard([&] { QFile::setPermissions(mods, mode); });
        // Taken after the obstacle is in place, so a difference later on can come from the move
        // alone.
        const QStringList before = InstanceFixtures::filesBelow(game);

        // A marker that no move would write, to show that a refused move leaves the out parameter
        // as it was.
        QString movedTo = u"untouched"_s;
        QString error;
        QVERIFY(!ContentTrash(game).moveIn(jar, &movedTo, &error));
        QCOMPARE(error, reason);
        QCOMPARE(movedTo, u"untouched"_s);
        QCOMPARE(InstanceFixtures::filesBelow(game), before);
    }

    // Catches an update whose old file can't come back from the trash (its name taken again
    // meanwhile) staying silent about it: the player learns why and where the file stays, and
    // neither file is touched.
    void movingBackSaysWhereTheFileStays()
    {
        TestEnvironment environment;
        const QString jar = environment.writeFile(u"game/mods/x.jar"_s, "old");
        const ContentTrash trash(environment.path(u"game"_s),
                                 [] { return QDateTime(QDate(2025, 1, 1), QTime(0, 0)); });
        QString trashed;
        QVERIFY(trash.moveIn(jar, &trashed));
        // A new file takes the old name while the old one lies in the trash, which is the clash
        // that moveBack() must not settle by overwriting.
        environment.writeFile(u"game/mods/x.jar"_s, "someone's new x");

        QString error;
        QVERIFY(!ContentTrash::moveBack(trashed, jar, &error));
        // Two things go into the text: the system's reason and the folder where the old file
        // stays, in the platform's own path style.
        QCOMPARE(error, u"x.jar couldn't be put back (%1); it stays in %2"_s.arg(
                            QString::fromLocal8Bit(std::strerror(EEXIST)),
                            QDir::toNativeSeparators(trash.stampFolder())));
        QCOMPARE(InstanceFixtures::fileContent(jar), "someone's new x");
        QCOMPARE(InstanceFixtures::fileContent(trashed), "old");

        // With the name free again the same call succeeds, so the refused attempt has not spoilt
        // the trashed file.
        QVERIFY(QFile::remove(jar));
        QVERIFY(ContentTrash::moveBack(trashed, jar));
        QCOMPARE(InstanceFixtures::fileContent(jar), "old");
    }

    void trashTakesFolders()
    {
        TestEnvironment environment;
        // Writing the file inside creates the pack's folder, which is then moved as one entry with
        // its content.
        makeEntries(environment, u"game/resourcepacks"_s, {u"Faithful/pack.mcmeta"_s});
        const ContentTrash trash(environment.path(u"game"_s));
        QVERIFY(trash.moveIn(environment.path(u"game/resourcepacks/Faithful"_s)));
        // No clock was given, so the stamp isn't known beforehand and the trash itself is asked
        // for the folder.
        QVERIFY(QFileInfo::exists(trash.stampFolder() + u"/Faithful/pack.mcmeta"_s));
    }

    // An unchanged file is read once; a change of its time or size makes it read again.
    void hashCacheRereadsOnlyAfterAChange()
    {
        TestEnvironment environment;
        const QString path = environment.writeFile(u"mods/a.jar"_s, "one");
        FileHashCache cache;
        ContentEntries entries = scanContent(environment.path(u"mods"_s), ContentKind::mods);
        QCOMPARE(cache.missing(entries).size(), 1);
        // The three steps a user of the cache takes: missing() names the files to read,
        // hashFiles() reads them without touching the cache, and store() puts the results in.
        cache.store(FileHashCache::hashFiles(cache.missing(entries)));
        QCOMPARE(
            cache.known(entries.first()),
            QString::fromLatin1(QCryptographicHash::hash("one", QCryptographicHash::Sha1).toHex()));
        QVERIFY(cache.missing(entries).isEmpty());

        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The size goes from 3 to 13 bytes, so the change is seen even if the file time happens to
        // stay the same.
        file.write("a longer body");
        file.close();
        // A new scan is needed, as the old entries still carry the old size and time and would
        // match the stored hash.
        entries = scanContent(environment.path(u"mods"_s), ContentKind::mods);
        QCOMPARE(cache.missing(entries).size(), 1);
        QVERIFY(cache.known(entries.first()).isEmpty());
    }

    // An unreadable file stays unknown, so it is tried again rather than cached as hashed.
    void unreadableFileStaysUnknown()
    {
        TestEnvironment environment;
        const QString path = environment.path(u"mods/gone.jar"_s);
        FileHashCache cache;
        // Built by hand, because a scan wouldn't list a file that isn't there.
        ContentEntry entry;
        entry.path = path;
        entry.size = 3;
        const QString key = FileHashCache::keyFor(entry);
        const QHash<QString, QString> hashes = FileHashCache::hashFiles({{key, path}});
        // The failed file is still in the result, with an empty hash. After store() it must look
        // the same as a file not yet hashed.
        QCOMPARE(hashes.size(), 1);
        QVERIFY(hashes.cbegin().value().isEmpty());
        cache.store(hashes);
        QVERIFY(cache.known(key).isEmpty());
    }

    // A pending instance without a game folder has no content folder, never one at the root.
    void contentFolders_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("oldGameFolder"); // below the old instance folder, if any
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected"); // below the test's root; "-" for none
        QTest::newRow("own mods") << false << QString() << ContentKind::mods << u"own/mods"_s;
        // Data packs lie inside the worlds, so their folder is the one that holds the worlds.
        QTest::newRow("own data packs") << false << QString() << 7 << u"own/saves"_s;
        // A pending instance is still served from its old folder, and from the game folder inside
        // that.
        QTest::newRow("pending .minecraft")
            << true << u".minecraft"_s << ContentKind::shaders << u"old/.minecraft/shaderpacks"_s;
        // The dash keeps no folder apart from an empty path below the root, which would be the
        // root itself.
        QTest::newRow("pending without a game folder")
            << true << QString() << ContentKind::mods << u"-"_s;
    }

    void contentFolders()
    {
        QFETCH(bool, pending);
        QFETCH(QString, oldGameFolder);
        QFETCH(int, kind);
        QFETCH(QString, expected);
        TestEnvironment environment;
        // With an empty name this creates just the old instance folder, with no game folder in it.
        // It exists for the instances that aren't pending too, which must ignore it.
        QVERIFY(QDir().mkpath(environment.path(u"old/"_s + oldGameFolder)));
        Instances::Info instance;
        instance.pending = pending;
        // Set for the pending rows as well, so an answer taken from here instead of the old folder
        // would show.
        instance.gameDir = environment.path(u"own"_s);
        instance.source = environment.path(u"old"_s);
        QCOMPARE(contentFolder(instance, kind),
                 expected == "-"_L1 ? QString() : environment.path(expected));
    }

    void loaders_data()
    {
        QTest::addColumn<QString>("projectType");
        QTest::addColumn<QStringList>("loaders");
        QTest::newRow("mod") << u"mod"_s << QStringList{u"fabric"_s};
        QTest::newRow("modpack") << u"modpack"_s << QStringList{u"fabric"_s};
        // The order counts, as whole lists are compared.
        QTest::newRow("shader") << u"shader"_s
                                << QStringList{u"iris"_s, u"optifine"_s, u"canvas"_s, u"vanilla"_s};
        QTest::newRow("datapack") << u"datapack"_s << QStringList{u"datapack"_s};
        QTest::newRow("resourcepack") << u"resourcepack"_s << QStringList{u"minecraft"_s};
    }

    void loaders()
    {
        QFETCH(QString, projectType);
        QFETCH(QStringList, loaders);
        QCOMPARE(loadersFor(projectType), loaders);
    }
};

// Scanning, trashing and hashing need no window, so the tests run without a display.
QTEST_GUILESS_MAIN(ContentFilesTest)
#include "tst_contentfiles.moc"
