// The import-only road as a script meets it: what a player's previous launcher's folder turns
// into, the printed lines, the marker and the exit code; and that the old folder never changes.
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>

using namespace Qt::StringLiterals;
using InstanceFixtures::fileContent;
using InstanceFixtures::writeFile;

namespace {

// Content that is not a JSON object reads as an empty one, so a lookup in it gives the default
// value: an empty string, an empty array, or the number passed to toInt().
QJsonObject readObject(const QString &path)
{
    return QJsonDocument::fromJson(fileContent(path)).object();
}

// "uuid:name:token" per stored account.
QStringList storedAccounts(const QString &dataDir)
{
    QStringList lines;
    // The array comes back by value and the loop keeps it alive, so the temporaries it was read
    // from may go. Without an "accounts" array there are no lines.
    for (const QJsonValue &value :
         readObject(dataDir + u"/accounts.json"_s).value("accounts"_L1).toArray()) {
        const QJsonObject account = value.toObject();
        // The parts are joined without escaping, so test names and tokens must hold no colon. The
        // lines keep the order of the file, so comparing them checks the order of the accounts
        // too.
        lines.append(account.value("uuid"_L1).toString() + u':'
                     + account.value("name"_L1).toString() + u':'
                     + account.value("msRefreshToken"_L1).toString());
    }
    return lines;
}

// The space after the tag is part of the pattern: "LEGACY_IMPORT" must not pick up the
// "LEGACY_IMPORT_ERROR" lines. The tag goes in unescaped, so it may hold no regular expression
// characters.
QStringList linesWith(const LauncherRun &run, const QString &tag)
{
    return run.lines.filter(QRegularExpression(u'^' + tag + u' '));
}

// The old launcher's file and the one in the data folder share this outer shape, so tests write
// both with it; only the account objects inside differ.
QByteArray accountsFile(const QJsonArray &accounts)
{
    return QJsonDocument(QJsonObject{{"accounts"_L1, accounts}}).toJson();
}

// A uuid of 32 equal hex digits, in its dashed and its compact form.
QString compact(char16_t digit)
{
    return QString(32, QChar(digit));
}

QString dashed(char16_t digit)
{
    const QString digits = compact(digit);
    // Cuts the 32 digits at 8, 12, 16 and 20, which leaves groups of 8, 4, 4, 4 and 12.
    return digits.left(8) + u'-' + digits.mid(8, 4) + u'-' + digits.mid(12, 4) + u'-'
           + digits.mid(16, 4) + u'-' + digits.mid(20);
}

// One account as the old launcher stores it. An empty id or name leaves its key out instead of
// writing an empty string, so rows can describe incomplete accounts.
QJsonObject oldAccount(const QString &type, const QString &id, const QString &name,
                       bool active = false)
{
    QJsonObject profile;
    if (!id.isEmpty())
        profile.insert("id"_L1, id);
    if (!name.isEmpty())
        profile.insert("name"_L1, name);
    // The token is made from the name, so "First" gets "rt-First" and a row can tell whose token
    // ended up in the store.
    QJsonObject account{{"profile"_L1, profile},
                        {"msa"_L1, QJsonObject{{"refresh_token"_L1, QString(u"rt-"_s + name)}}}};
    // Asks for null, not empty: a row passes {} to get an account with no "type" key at all.
    if (!type.isNull())
        account.insert("type"_L1, type);
    if (active)
        account.insert("active"_L1, true);
    return account;
}

} // namespace

// Runs the real launcher as a separate process and judges it by its printed lines, its exit code
// and the files it leaves. Each test function makes its own TestEnvironment, so they share no
// state and may run in any order. Functions ending in _data fill the rows that Qt Test feeds to
// the function of the same name.
class ImportOnlyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three runs on one data folder, and their order matters: the first import fills it, the
    // forced second one meets its results, and the plain listing must then find nothing left to
    // do.
    void importsWhatThePlayerKeeps()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        // Taken before the first run and compared after each of the three, so a change to the old
        // folder shows up next to the run that made it.
        const QByteArray oldBefore = InstanceFixtures::treeHash(old);
        const QStringList arguments{u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s,
                                    old};

        const LauncherRun run = runLauncher(environment, arguments);
        QCOMPARE(run.exitCode, 0);
        // The whole line is compared, so a change to the fixture's files or to the wording of the
        // summary has to be matched here and in the counts of the second run below.
        QCOMPARE(linesWith(run, u"LEGACY_IMPORT"_s),
                 QStringList{u"LEGACY_IMPORT from "_s + old
                             + u": accounts added [Steve] skipped [Alex]; main instance Main; "
                               u"other instances [Other, Third]; files copied 14, kept existing "
                               u"0, worlds 4, mods 2, memory yes, errors 0"_s});
        QCOMPARE(linesWith(run, u"LEGACY_RECONCILE_RESULT"_s),
                 QStringList{u"LEGACY_RECONCILE_RESULT []"_s});
        QVERIFY(linesWith(run, u"LEGACY_IMPORT_ERROR"_s).isEmpty());
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);

        // The Microsoft account only, its id without hyphens, in a file private from creation.
        QCOMPARE(storedAccounts(data),
                 QStringList{u"f00dfeed00004000800000000000abcd:Steve:rt-steve"_s});
        struct stat status { };
        QCOMPARE(stat(QFile::encodeName(data + u"/accounts.json"_s).constData(), &status), 0);
        // st_mode also carries the file type; the mask leaves the permission bits, which must be
        // read and write for the owner and nothing for anyone else.
        QCOMPARE(status.st_mode & 0777, 0600u);
        const QJsonObject settings = readObject(data + u"/settings.json"_s);
        QCOMPARE(settings.value("activeAccount"_L1).toString(),
                 u"f00dfeed00004000800000000000abcd"_s);
        QCOMPARE(settings.value("maxMemoryMb"_L1).toInt(), 8192);

        const QString main = data + u"/instances/halvoran/"_s;
        // The files of all the old instances end up in one game folder. Main already brought a
        // World1, so the one from another instance arrives as "World1 (Other One)".
        for (const char *file :
             {"options.txt", "config/sodium.json", "resourcepacks/Faithful.zip",
              "saves/World1/level.dat", "saves/Hardcore/region/r.0.0.mca", "mods/sodium.jar",
              "mods/lithium.jar", "saves/World1 (Other One)/level.dat", "saves/Creative/level.dat",
              "resourcepacks/Pack.zip", "shaderpacks/Shader.zip", "screenshots/shot.png",
              "screenshots/third.png"})
            QVERIFY2(QFileInfo::exists(main + QString::fromLatin1(file)), file);
        // The fixture writes the owner into each file's text. "main ..." under the plain name
        // shows that the main instance's copy won it.
        QCOMPARE(fileContent(main + u"options.txt"_s), QByteArray("main options.txt"));
        QCOMPARE(fileContent(main + u"saves/World1/level.dat"_s),
                 QByteArray("main saves/World1/level.dat"));
        // An exact listing, unlike the existence checks above: it also fails when something extra
        // lands at the top of the game folder.
        QCOMPARE(InstanceFixtures::entryNames(main),
                 (QStringList{u"config"_s, u"mods"_s, u"options.txt"_s, u"resourcepacks"_s,
                              u"saves"_s, u"screenshots"_s, u"shaderpacks"_s}));
        // Just the main instance's two mods, although worlds, packs and screenshots of the other
        // instances were brought over.
        QCOMPARE(InstanceFixtures::entryNames(main + u"mods"_s),
                 (QStringList{u"lithium.jar"_s, u"sodium.jar"_s}));

        const QJsonObject marker = readObject(data + u"/legacy-import.json"_s);
        QStringList keys = marker.keys();
        keys.sort();
        // The full set of keys is fixed here, so a key added to the marker or dropped from it has
        // to be changed in this list as well. Sorting keeps the check independent of key order.
        QCOMPARE(keys,
                 (QStringList{u"accountsAdded"_s, u"at"_s, u"errors"_s, u"filesCopied"_s,
                              u"filesKeptExisting"_s, u"mainInstance"_s, u"mods"_s,
                              u"otherInstances"_s, u"reconcile"_s, u"reconcileAt"_s,
                              u"reconcileRestored"_s, u"source"_s, u"version"_s, u"worlds"_s}));
        QCOMPARE(marker.value("version"_L1).toInt(), 1);
        // The trailing Z marks the time as UTC; the time itself differs with each run and is not
        // compared.
        QVERIFY(marker.value("at"_L1).toString().endsWith(u'Z'));
        QCOMPARE(marker.value("source"_L1).toString(), old);
        QCOMPARE(marker.value("mainInstance"_L1).toString(), u"Main"_s);
        QCOMPARE(marker.value("otherInstances"_L1).toArray(), (QJsonArray{u"Other"_s, u"Third"_s}));
        QCOMPARE(marker.value("filesCopied"_L1).toInt(), 14);
        QCOMPARE(marker.value("reconcile"_L1).toInt(), 1);

        // Forced again: known accounts stay, copied files are kept, taken world names get the
        // instance's name or are kept.
        const LauncherRun again = runLauncher(environment, arguments);
        QCOMPARE(again.exitCode, 0);
        // The 4 copied and 10 kept files add up to the 14 of the first run. Steve is known by now,
        // so he is neither added nor skipped, and memory is not carried because the first run left
        // a settings file.
        QCOMPARE(linesWith(again, u"LEGACY_IMPORT"_s),
                 QStringList{u"LEGACY_IMPORT from "_s + old
                             + u": accounts added [] skipped [Alex]; main instance Main; other "
                               u"instances [Other, Third]; files copied 4, kept existing 10, "
                               u"worlds 3, mods 0, memory no, errors 0"_s});
        // World1 is taken by the first run's copy, so this one gets a suffix. The suffix is "Main
        // Pack", not the folder name "Main" that the summary prints.
        QVERIFY(QFileInfo::exists(main + u"saves/World1 (Main Pack)/level.dat"_s));
        QCOMPARE(storedAccounts(data),
                 QStringList{u"f00dfeed00004000800000000000abcd:Steve:rt-steve"_s});
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);

        // A normal start after the import finds it done.
        const QByteArray mainBefore = InstanceFixtures::treeHash(main);
        // Uses the other road on purpose: --legacy-import-only imports again even when the marker
        // exists, while this one has to respect it. The reconcile line is still printed, with an
        // empty list.
        const LauncherRun listing = runLauncher(
            environment, {u"--instances-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QVERIFY(linesWith(listing, u"LEGACY_IMPORT"_s).isEmpty());
        QCOMPARE(linesWith(listing, u"LEGACY_RECONCILE_RESULT"_s),
                 QStringList{u"LEGACY_RECONCILE_RESULT []"_s});
        QCOMPARE(InstanceFixtures::treeHash(main), mainBefore);
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);
    }

    // Nothing to import from: the summary says so, nothing is written, and it is no failure.
    void earlyExits_data()
    {
        QTest::addColumn<QString>("legacyDir"); // relative to the test's root
        QTest::newRow("missing folder") << u"nowhere"_s;
        // The same folder spelled differently, so comparing the two paths as plain text would not
        // notice it. The next row reaches it through a link, which cleaning up the path would not
        // notice either.
        QTest::newRow("the data folder") << u"data/."_s;
        QTest::newRow("a link to the data folder") << u"data-link"_s;
    }

    void earlyExits()
    {
        QFETCH(QString, legacyDir);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        // The data folder itself is filled with old launcher data. The rows that lead to it
        // therefore have something to import, and the skip must come from its being the same
        // folder.
        InstanceFixtures::makeLegacyFolder(data);
        QVERIFY(QFile::link(data, environment.path(u"data-link"_s)));
        const QByteArray dataBefore = InstanceFixtures::treeHash(data);

        // legacyDir is passed as it stands, relative to the test's root, while the line is
        // expected to print it absolute and cleaned: "data/." becomes the root plus "/data". The
        // link keeps its own name, as cleanPath() works on the text alone.
        const LauncherRun run = runLauncher(environment, {u"--legacy-import-only"_s, u"--dir"_s,
                                                          data, u"--legacy-dir"_s, legacyDir});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(linesWith(run, u"LEGACY_IMPORT"_s),
                 QStringList{u"LEGACY_IMPORT skipped (done before or no old launcher data at "_s
                             + QDir::cleanPath(environment.path(legacyDir)) + u')'});
        QVERIFY(linesWith(run, u"LEGACY_RECONCILE_RESULT"_s).isEmpty());
        // Equal hashes also mean that no marker was left behind, so a later start with a proper
        // old folder can still import.
        QCOMPARE(InstanceFixtures::treeHash(data), dataBefore);
    }

    // Copies that cannot be made (a file where our "saves" and "mods" folders belong) are
    // reported one by one; everything else is still imported.
    void failedCopiesExitWithSeven()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        // A plain file in the place of a folder makes each copy below it fail with ENOTDIR,
        // whatever user runs the test; permissions would not stop root.
        writeFile(data + u"/instances/halvoran/saves"_s, "not a folder");
        writeFile(data + u"/instances/halvoran/mods"_s, "not a folder");

        const LauncherRun run = runLauncher(
            environment, {u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        // 7 is the exit code of an import that ran to its end but recorded errors; a script can
        // tell it from 0 without reading the lines.
        QCOMPARE(run.exitCode, 7);
        // Each line ends with what the system said.
        const QStringList failed{u"world Hardcore"_s,  u"world World1"_s,   u"mod lithium.jar"_s,
                                 u"mod sodium.jar"_s,  u"world Creative"_s, u"world World1"_s};
        // The errors come in the order of the work: worlds and mods of the main instance, then
        // worlds of the others. World1 is listed twice because two instances have a world of that
        // name.
        const QJsonArray recorded =
            readObject(data + u"/legacy-import.json"_s).value("errors"_L1).toArray();
        // Has to come before the loop, which takes an entry of recorded for each entry of failed.
        QCOMPARE(recorded.size(), failed.size());
        QStringList printed;
        for (qsizetype i = 0; i < failed.size(); ++i) {
            const QString error = recorded[i].toString();
            // Only the two ends are fixed: what failed, and the system's text for ENOTDIR. That
            // text is asked from Qt because it depends on the platform and language; whatever
            // stands between them is free.
            QVERIFY2(error.startsWith(u"couldn't copy "_s + failed[i] + u": "_s)
                         && error.endsWith(qt_error_string(ENOTDIR)),
                     qPrintable(error));
            printed.append(u"LEGACY_IMPORT_ERROR "_s + error);
        }
        // The printed lines must be the marker's errors word for word and in the same order, each
        // behind its tag.
        QCOMPARE(linesWith(run, u"LEGACY_IMPORT_ERROR"_s), printed);
        QVERIFY(linesWith(run, u"LEGACY_IMPORT"_s).constFirst().endsWith(u"errors 6"_s));
        // The player's file that stood in the way is left alone, not replaced by a folder.
        QCOMPARE(fileContent(data + u"/instances/halvoran/saves"_s), QByteArray("not a folder"));
        QVERIFY(QFileInfo::exists(data + u"/instances/halvoran/options.txt"_s));

        // The worlds and mods that did not come over stay within reach: the old main instance
        // is still offered, to be copied when played.
        const LauncherRun listing = runLauncher(
            environment, {u"--instances-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QVERIFY(linesWith(listing, u"LEGACY_IMPORT"_s).isEmpty());
        // The space after "Main" ends the id, so an instance whose id merely begins with Main does
        // not count.
        const QStringList main = linesWith(listing, u"INSTANCE"_s).filter(u"id=Main "_s);
        QCOMPARE(main.size(), 1);
        QVERIFY2(main.constFirst().contains(u" pending=1 "_s), qPrintable(main.constFirst()));
    }

    // Links at the top of what is copied lead out of the old folder: nothing of what they
    // point at lands in the main instance, and linked instance and game folders are neither
    // listed nor imported.
    void linksOutOfTheOldFolderAreLeftOut_data()
    {
        QTest::addColumn<QString>("linkPath"); // in the old folder, to the same path in outside
        QTest::addColumn<QString>("summaryPart");
        // summaryPart is the piece of the summary that the link would change if it were followed.
        // Here a linked instance would join the list of the others.
        QTest::newRow("instance folder")
            << u"instances/Linked"_s << u"main instance Main; other instances [Other, Third];"_s;
        // Without its game folder Main is no instance to import, so Other moves up to be the main
        // one and Third alone remains.
        QTest::newRow("main game folder")
            << u"instances/Main/minecraft"_s << u"main instance Other; other instances [Third];"_s;
        QTest::newRow("game folder of another")
            << u"instances/Third/.minecraft"_s << u"other instances [Other];"_s;
        // Of the usual 4 worlds the main instance's World1 and Hardcore drop out, which leaves 2.
        QTest::newRow("worlds of the main")
            << u"instances/Main/minecraft/saves"_s << u"worlds 2,"_s;
        QTest::newRow("mods of the main") << u"instances/Main/minecraft/mods"_s << u"mods 0,"_s;
        // The count stays at the usual 2: the real mods are copied and the linked third one is
        // passed over.
        QTest::newRow("one mod") << u"instances/Main/minecraft/mods/secret.jar"_s << u"mods 2,"_s;
        // The folder holds one of the usual 14 files, so 13 remain. The same sum holds for the
        // pack and screenshot rows below.
        QTest::newRow("config of the main")
            << u"instances/Main/minecraft/config"_s << u"files copied 13,"_s;
        QTest::newRow("resource packs of another")
            << u"instances/Other/minecraft/resourcepacks"_s << u"files copied 13,"_s;
        QTest::newRow("shader packs of another")
            << u"instances/Other/minecraft/shaderpacks"_s << u"files copied 13,"_s;
        QTest::newRow("screenshots of another")
            << u"instances/Third/.minecraft/screenshots"_s << u"files copied 13,"_s;
    }

    void linksOutOfTheOldFolderAreLeftOut()
    {
        QFETCH(QString, linkPath);
        QFETCH(QString, summaryPart);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        // The target repeats the link's own path below "outside", so each row gets a target of its
        // own that is not part of the old folder.
        const QString outside = environment.path(u"outside/"_s) + linkPath;
        // The same files are planted for every row, whatever level the link stands for: an
        // instance finds its instance.cfg and game folder, a game folder its saves and mods, a
        // mods or pack folder its secret.jar or secret.zip. Following the link would thus bring
        // over something recognisable.
        for (const char *file :
             {"/instance.cfg", "/minecraft/secret.txt", "/minecraft/saves/Secret/level.dat",
              "/minecraft/mods/secret.jar", "/config/secret.json", "/saves/Secret/level.dat",
              "/secret.jar", "/secret.zip", "/mods/secret.jar"})
            writeFile(outside + QString::fromLatin1(file), "secret");
        InstanceFixtures::makeDir(outside + u"/.minecraft"_s);
        // Clears the place, since a link cannot be made over an existing folder. It also succeeds
        // when nothing is there, as in rows whose link adds a new name.
        QVERIFY(QDir(old + u'/' + linkPath).removeRecursively());
        QVERIFY(QFile::link(outside, old + u'/' + linkPath));
        // Taken once the link is in place, so the comparison at the end covers the folder as the
        // launcher saw it.
        const QByteArray before = InstanceFixtures::treeHash(old);

        const LauncherRun run = runLauncher(
            environment, {u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QCOMPARE(run.exitCode, 0);
        const QString summary = linesWith(run, u"LEGACY_IMPORT"_s).constFirst();
        QVERIFY2(summary.contains(summaryPart), qPrintable(summary));
        // Ignores letter case because the planted world is called "Secret" while the planted files
        // are called "secret".
        QCOMPARE(InstanceFixtures::filesBelow(data).filter(u"secret"_s, Qt::CaseInsensitive),
                 QStringList());

        const LauncherRun listing = runLauncher(
            environment, {u"--instances-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QCOMPARE(listing.exitCode, 0);
        QCOMPARE(linesWith(listing, u"INSTANCE"_s).filter(u"id=Linked"_s), QStringList());
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

#ifdef Q_OS_UNIX
    // Opening a pipe waits for a writer: a pipe under the name of a file that start-up reads
    // would hang this and every later start. It reads as a missing file.
    void pipesReadAsMissingFiles_data()
    {
        // The rows cover both sides: files of the old launcher, and the data folder's own
        // settings, instance list and import marker.
        QTest::addColumn<QString>("pipe"); // relative to the test's root
        for (const QString &path :
             {u"old/accounts.json"_s, u"old/HalvoranClient.cfg"_s,
              u"old/instances/Main/instance.cfg"_s, u"old/instances/Main/mmc-pack.json"_s,
              u"old/instances/Other/instance.cfg"_s, u"old/instances/Main/minecraft/options.txt"_s,
              u"data/settings.json"_s, u"data/instances.json"_s, u"data/legacy-import.json"_s})
            QTest::newRow(qPrintable(path)) << path;
    }

    void pipesReadAsMissingFiles()
    {
        QFETCH(QString, pipe);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        InstanceFixtures::makeDir(data);
        // mkfifo() fails on an existing path, so the fixture's file goes first. The result is not
        // checked because the rows below data/ name files that do not exist yet.
        QFile::remove(environment.path(pipe));
        QCOMPARE(::mkfifo(QFile::encodeName(environment.path(pipe)).constData(), 0600), 0);
        const QByteArray before = InstanceFixtures::treeHash(old);

        // Both roads run on the same data folder, import first, so the listing also meets whatever
        // the import wrote beside the pipe.
        for (const QString &road : {u"--legacy-import-only"_s, u"--instances-only"_s}) {
            const LauncherRun run = runLauncher(
                environment, {road, u"--dir"_s, data, u"--legacy-dir"_s, old}, {}, 60000);
            // Checked before the exit code, which says nothing about a run that had to be given
            // up; a launcher stuck on the pipe fails here with the name of its road.
            QVERIFY2(run.finished, qPrintable(road));
            QCOMPARE(run.exitCode, 0);
            // Compares two truths: the import road must print no instances and the listing road
            // must print some, so a listing emptied by the pipe fails too.
            QCOMPARE(linesWith(run, u"INSTANCE"_s).isEmpty(), road == "--legacy-import-only"_L1);
        }
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    // A folder the player cannot read is an error of its own, never an empty copy; the old
    // main instance then stays on offer, so its worlds and mods remain within reach.
    void unlistableFolderIsAnError()
    {
        // Root may list a folder whatever its permissions say, so the error can only be provoked
        // as an ordinary user.
        UNPRIVILEGED_OR_RERUN();
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        const QString config = old + u"/instances/Main/minecraft/config"_s;
        const QFileDevice::Permissions mode = QFileInfo(config).permissions();
        // Has to be taken while the folder can still be read; the closing comparison likewise
        // waits until the permissions are back.
        const QByteArray before = InstanceFixtures::treeHash(old);
        QVERIFY(QFile::setPermissions(config, {}));

        const LauncherRun run = runLauncher(
            environment, {u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        const LauncherRun listing = runLauncher(
            environment, {u"--instances-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        // Comes before the checks on both runs because a failed check leaves the function at once,
        // and the folder would then stay unreadable. Both runs above still need it locked.
        QVERIFY(QFile::setPermissions(config, mode));
        QCOMPARE(run.exitCode, 7);
        // The whole line is compared: the folder as a whole is reported once, not each file in it.
        QCOMPARE(linesWith(run, u"LEGACY_IMPORT_ERROR"_s),
                 QStringList{u"LEGACY_IMPORT_ERROR couldn't copy config"_s});
        QVERIFY(!QFileInfo::exists(data + u"/instances/halvoran/config"_s));
        QCOMPARE(linesWith(listing, u"INSTANCE"_s).filter(u"id=Main "_s).size(), 1);
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }
#endif

    // Each row gives the old accounts, what our store and settings held before, and what they must
    // hold after. Stored accounts are written as "uuid:name:token"; an empty storedBefore or
    // activeBefore means that the file does not exist at all.
    void accounts_data()
    {
        QTest::addColumn<QJsonArray>("old");
        QTest::addColumn<QStringList>("storedBefore");
        QTest::addColumn<QString>("activeBefore");
        QTest::addColumn<QStringList>("storedAfter");
        QTest::addColumn<QString>("addedSkipped");
        QTest::addColumn<QString>("active");
        const QString a = compact(u'a');
        const QString b = compact(u'b');
        // The second account carries the active mark, so it becomes the active one although the
        // first is stored ahead of it.
        QTest::newRow("any letter case of MSA, hyphens removed, the active one")
            << QJsonArray{oldAccount(u"MSA"_s, dashed(u'a'), u"First"_s),
                          oldAccount(u"msa"_s, dashed(u'b'), u"Second"_s, true)}
            << QStringList() << QString()
            << QStringList{a + u":First:rt-First"_s, b + u":Second:rt-Second"_s}
            << u"added [First, Second] skipped []"_s << b;
        // With no mark to follow, the choice falls on the first account in the store, the earlier
        // "zz", not on the one just added. Its id is no uuid, yet it stays: the check applies to
        // ids coming in.
        QTest::newRow("no kind is Microsoft; none active: the first stored")
            << QJsonArray{oldAccount({}, a, u"A"_s)} << QStringList{u"zz:Zed:t"_s} << QString()
            << QStringList{u"zz:Zed:t"_s, a + u":A:rt-A"_s} << u"added [A] skipped []"_s << u"zz"_s;
        const QString upper = compact(u'c').toUpper();
        // The stored account wins in full: its upper-case id, name and token stay, and the active
        // account is written in the stored spelling, not in the old file's.
        QTest::newRow("known in another letter case: neither added nor skipped")
            << QJsonArray{oldAccount(u"MSA"_s, dashed(u'c'), u"Known Old"_s, true)}
            << QStringList{upper + u":Known:t"_s} << QString() << QStringList{upper + u":Known:t"_s}
            << u"added [] skipped []"_s << upper;
        // A name is what earns a place in the skipped list: NoId has one and is listed, the
        // account with an id but no name is not. The empty object and the 5 must not stop the
        // import.
        QTest::newRow("other kinds skipped by name, nameless or idless ones ignored")
            << QJsonArray{oldAccount(u"Mojang"_s, a, u"Legacy"_s),
                          oldAccount(u"MSA"_s, {}, u"NoId"_s), oldAccount(u"MSA"_s, b, {}),
                          QJsonObject(), 5}
            << QStringList() << QString() << QStringList() << u"added [] skipped [Legacy, NoId]"_s
            << QString();
        // "mine" belongs to no stored account and still stays: a choice once made is not replaced,
        // even by an account marked active.
        QTest::newRow("an active account is kept")
            << QJsonArray{oldAccount(u"MSA"_s, a, u"A"_s, true)} << QStringList() << u"mine"_s
            << QStringList{a + u":A:rt-A"_s} << u"added [A] skipped []"_s << u"mine"_s;
        // The id names the account's files later on; anything but a uuid is refused.
        QTest::newRow("ids that are no uuid are skipped with the reason")
            << QJsonArray{oldAccount(u"MSA"_s, u"../../../outside/evil"_s, u"Evil"_s, true),
                          oldAccount(u"MSA"_s, u"f00dfeed"_s, u"Short"_s),
                          oldAccount(u"MSA"_s, b, u"Good"_s)}
            << QStringList() << QString() << QStringList{b + u":Good:rt-Good"_s}
            << u"added [Good] skipped [Evil (not a player id), Short (not a player id)]"_s << b;
    }

    // The accounts file cannot be written: nothing was added, so nothing is said to be, no old
    // account becomes the active one, and the run is a failure.
    void failedAccountSaveIsAnError()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        writeFile(environment.path(u"old/accounts.json"_s),
                  accountsFile({oldAccount(u"MSA"_s, dashed(u'a'), u"First"_s, true)}));
        InstanceFixtures::makeDir(data + u"/accounts.json"_s); // a folder where the file goes

        const LauncherRun run =
            runLauncher(environment, {u"--legacy-import-only"_s, u"--dir"_s, data,
                                      u"--legacy-dir"_s, environment.path(u"old"_s)});
        QCOMPARE(run.exitCode, 7);
        // First is not listed as skipped either; the failure shows only in the error line, which
        // names him.
        QVERIFY2(linesWith(run, u"LEGACY_IMPORT"_s)
                     .constFirst()
                     .contains(u": accounts added [] skipped [];"_s),
                 qPrintable(run.lines.join(u'\n')));
        // The line goes on with the reason the store gave.
        const QStringList errors = linesWith(run, u"LEGACY_IMPORT_ERROR"_s);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().startsWith(u"LEGACY_IMPORT_ERROR couldn't save the accounts "
                                           u"[First] in accounts.json: "_s),
                 qPrintable(errors.first()));
        // An empty string covers both outcomes: no settings file, or one without an active
        // account.
        QCOMPARE(readObject(data + u"/settings.json"_s).value("activeAccount"_L1).toString(),
                 QString());
        QVERIFY(QFileInfo(data + u"/accounts.json"_s).isDir());
    }

    void accounts()
    {
        QFETCH(QJsonArray, old);
        QFETCH(QStringList, storedBefore);
        QFETCH(QString, activeBefore);
        QFETCH(QString, addedSkipped);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        writeFile(environment.path(u"old/accounts.json"_s), accountsFile(old));
        // Turns the row's lines back into the store's own form, the reverse of storedAccounts().
        // "zz:Zed:t" becomes uuid "zz", name "Zed" and token "t"; each line needs all three parts.
        QJsonArray stored;
        for (const QString &line : storedBefore) {
            const QStringList parts = line.split(u':');
            stored.append(QJsonObject{{"uuid"_L1, parts.at(0)},
                                      {"name"_L1, parts.at(1)},
                                      {"msRefreshToken"_L1, parts.at(2)}});
        }
        // With nothing stored no file is written, so such a row tests a first start instead of an
        // empty list.
        if (!stored.isEmpty())
            writeFile(data + u"/accounts.json"_s, accountsFile(stored));
        if (!activeBefore.isEmpty())
            writeFile(data + u"/settings.json"_s,
                      QJsonDocument(QJsonObject{{"activeAccount"_L1, activeBefore}}).toJson());

        const LauncherRun run =
            runLauncher(environment, {u"--legacy-import-only"_s, u"--dir"_s, data,
                                      u"--legacy-dir"_s, environment.path(u"old"_s)});
        QCOMPARE(run.exitCode, 0);
        const QStringList summary = linesWith(run, u"LEGACY_IMPORT"_s);
        QCOMPARE(summary.size(), 1);
        // The old folder holds nothing but accounts.json, hence the "-" for the main instance.
        // Matching up to that point pins the end of the skipped list as well.
        QVERIFY2(
            summary.first().contains(u": accounts "_s + addedSkipped + u"; main instance -;"_s),
            qPrintable(summary.first()));
        // QTEST compares with the named column of the current row, which is why storedAfter and
        // active are not fetched above.
        QTEST(storedAccounts(data), "storedAfter");
        QTEST(readObject(data + u"/settings.json"_s).value("activeAccount"_L1).toString(),
              "active");
    }

    // maxMemAlloc is the raw text in the old instance's config. A maxMemoryMb of 2048 stands for
    // "not carried", so no row may use it as a carried value.
    void memory_data()
    {
        QTest::addColumn<QByteArray>("maxMemAlloc");
        QTest::addColumn<bool>("hadSettings");
        QTest::addColumn<int>("maxMemoryMb");
        QTest::newRow("carried") << QByteArray("8192") << false << 8192;
        QTest::newRow("lowest carried") << QByteArray("1024") << false << 1024;
        // 8192 would be accepted, but a settings file that is already there keeps its 3000.
        QTest::newRow("settings existed") << QByteArray("8192") << true << 3000;
        QTest::newRow("too small") << QByteArray("512") << false << 2048;
        QTest::newRow("too large") << QByteArray("131072") << false << 2048;
        // This is 2^32 + 8192: cut down to 32 bits it would pass as a valid 8192, so the range
        // must be checked on the full number.
        QTest::newRow("beyond 32 bits") << QByteArray("4294975488") << false << 2048;
        // Must be refused as a whole, not read as the 8 it begins with.
        QTest::newRow("not a number") << QByteArray("8G") << false << 2048;
    }

    void memory()
    {
        QFETCH(QByteArray, maxMemAlloc);
        QFETCH(bool, hadSettings);
        QFETCH(int, maxMemoryMb);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = environment.path(u"old"_s);
        InstanceFixtures::makeInstance(old + u"/instances"_s, u"Main"_s,
                                       "MaxMemAlloc=" + maxMemAlloc + '\n');
        if (hadSettings)
            writeFile(data + u"/settings.json"_s, R"({"maxMemoryMb": 3000})");

        const LauncherRun run = runLauncher(
            environment, {u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QCOMPARE(run.exitCode, 0);
        // Worked out from the row instead of having its own column: the summary says yes only when
        // the old value was taken.
        const bool carried = !hadSettings && maxMemoryMb != 2048;
        QVERIFY(linesWith(run, u"LEGACY_IMPORT"_s)
                    .constFirst()
                    .contains(carried ? u"memory yes"_s : u"memory no"_s));
        const QJsonObject settings = readObject(data + u"/settings.json"_s);
        // Falls back to 2048 when the key or the file is absent, so a refused value may leave the
        // setting unwritten or at that default.
        QCOMPARE(settings.value("maxMemoryMb"_L1).toInt(2048), maxMemoryMb);
    }
};

// The test needs an event loop but no window system, so it also runs on a machine without a
// display.
QTEST_GUILESS_MAIN(ImportOnlyTest)
#include "tst_importonly.moc"
