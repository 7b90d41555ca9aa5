// Copy-in of pending instances: what is copied, the marker, failures that leave nothing behind,
// links, and an old folder that stays byte for byte as it was.
#include "FileSizeLimit.h"
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"
#include "core/InstanceCopyIn.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include <cerrno>

using namespace Qt::StringLiterals;
using InstanceFixtures::fileContent;
using InstanceFixtures::makeDir;
using InstanceFixtures::writeFile;

namespace {

// A previous launcher's folder whose main instance is "HalvoranClient" and which holds the
// old instance "Pack"; returns the old folder.
QString makeOldFolder(const TestEnvironment &environment)
{
    const QString old = environment.path(u"old"_s);
    InstanceFixtures::makeInstance(old + u"/instances"_s, u"HalvoranClient"_s, "name=Main\n");
    // "Pack" ends up with four files: instance.cfg, the pack description, options.txt and
    // level.dat. The log line and the file counts in the tests below rely on that number.
    const QString pack = InstanceFixtures::makeInstance(
        old + u"/instances"_s, u"Pack"_s, "[General]\nname=Old Pack\nlastLaunchTime=42\n",
        InstanceFixtures::pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.15.0"_s));
    writeFile(pack + u"/minecraft/options.txt"_s, "options");
    writeFile(pack + u"/minecraft/saves/World/level.dat"_s, "level");
    return old;
}

// The same folder with 2,000 more files in "Pack", so that a copy of it runs long enough for
// something else to happen meanwhile.
QString makeSlowOldFolder(const TestEnvironment &environment)
{
    const QString old = makeOldFolder(environment);
    // The files are named 0.txt to 1999.txt and are the sole content of the "config" folder, which
    // a later test counts.
    for (int i = 0; i < 2000; ++i)
        writeFile(old + u"/instances/Pack/minecraft/config/"_s + QString::number(i) + u".txt"_s,
                  "x");
    return old;
}

// Looks up an old instance that has not been copied yet and returns its record, ready to pass to
// copyIn. It stops the whole program when there is none, because QVERIFY returns without a value
// and so cannot be used in a function that returns one.
Instances::Info pendingRecord(const QString &old, const QString &id = u"Pack"_s)
{
    Instances::Info record;
    if (!Instances::find(id, &record, old) || !record.pending)
        qFatal("no pending instance %s", qPrintable(id));
    return record;
}

} // namespace

// The tests share one pattern: point Paths at a fresh data folder, build an old folder, get or
// build a pending record, call copyIn, then look at the names left in the instances folder. A hash
// of the old tree taken before the copy and compared afterwards shows that the source was not
// changed. Copies are built in a work folder named ".importing-" plus the target's name and take
// their final name at the end.
class InstanceCopyInTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesAndMarksTheInstance()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        // Taken before the first lookup, so a change made by finding or listing the instance would
        // show up as well as one made by the copy.
        const QByteArray before = InstanceFixtures::treeHash(old);
        const Instances::Info pending = pendingRecord(old);

        const QString target = Instances::instancesDir() + u"/Pack"_s;
        // Has to be registered before the copy runs. It also makes the test fail if this exact
        // line is never logged, so the paths and the count of 4 are checked too.
        QTest::ignoreMessage(QtInfoMsg, qPrintable(u"INSTANCE_COPY %1 -> %2 (4 files)"_s.arg(
                                            pending.source, target)));
        Instances::Info copy;
        QString error;
        QVERIFY2(Instances::copyIn(pending, &copy, &error), qPrintable(error));
        QCOMPARE(copy.id, u"Pack"_s);
        QCOMPARE(copy.folder, target);
        QCOMPARE(copy.gameDir, target + u"/minecraft"_s);
        // The source still names the old folder, while folder and gameDir already point into the
        // copy.
        QCOMPARE(copy.source, old + u"/instances/Pack"_s);
        QCOMPARE(copy.name, u"Old Pack"_s);
        QCOMPARE(copy.loaderVersion, u"0.15.0"_s);
        QCOMPARE(copy.lastLaunchTime, Q_INT64_C(42));
        QVERIFY(!copy.pending && !copy.isMain);
        QCOMPARE(fileContent(target + u"/minecraft/saves/World/level.dat"_s), QByteArray("level"));
        QCOMPARE(fileContent(target + u"/instance.cfg"_s),
                 fileContent(pending.source + u"/instance.cfg"_s));

        const QJsonObject marker = *readJsonFile(target + u"/halvoran-instance.json"_s);
        QCOMPARE(marker.value("version"_L1).toInt(), 1);
        QCOMPARE(marker.value("source"_L1).toString(), pending.source);
        QCOMPARE(marker.value("sourceId"_L1).toString(), u"Pack"_s);
        // The marker itself is not counted: these are the four files taken from the old instance.
        QCOMPARE(marker.value("files"_L1).toInt(), 4);
        // The final Z marks the time as UTC in ISO 8601 form.
        QVERIFY(marker.value("copiedAt"_L1).toString().endsWith(u'Z'));
        QVERIFY(!marker.contains("createdAt"_L1));

        // The listing now shows the copy instead of the old folder.
        const QList<Instances::Info> records = Instances::list(old);
        // There are two records, the main instance and "Pack". If the old folder were still listed
        // beside its copy, there would be three.
        QCOMPARE(records.size(), 2);
        QCOMPARE(records.at(1).folder, target);
        QVERIFY(!records.at(1).pending);
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                 (QStringList{u"Pack"_s, u"halvoran"_s}));
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    // ".halvoran-managed" and ".DS_Store" stay behind at the top; "Thumbs.db" only directly
    // inside a copied folder.
    void leftOutFiles()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        const QString source = old + u"/instances/Pack"_s;
        // Seven extra files are added and four of them stay behind: ".halvoran-managed" and
        // ".DS_Store" at the top, and "Thumbs.db" and ".DS_Store" in "minecraft".
        for (const char *path :
             {"/.halvoran-managed", "/.DS_Store", "/Thumbs.db", "/minecraft/Thumbs.db",
              "/minecraft/.DS_Store", "/minecraft/saves/Thumbs.db", "/minecraft/.halvoran-managed"})
            writeFile(source + QString::fromLatin1(path), "x");
        Instances::Info copy;
        QVERIFY(Instances::copyIn(pendingRecord(old), &copy));
        QVERIFY(!QFileInfo::exists(copy.folder + u"/.halvoran-managed"_s));
        QVERIFY(!QFileInfo::exists(copy.folder + u"/.DS_Store"_s));
        QVERIFY(QFileInfo::exists(copy.folder + u"/Thumbs.db"_s));
        QVERIFY(!QFileInfo::exists(copy.folder + u"/minecraft/Thumbs.db"_s));
        QVERIFY(!QFileInfo::exists(copy.folder + u"/minecraft/.DS_Store"_s));
        // "saves" lies one level deeper than the folders copied from the top, so the rule for
        // "Thumbs.db" no longer applies. In the same way, ".halvoran-managed" is held back at the
        // top but copied from "minecraft" below.
        QVERIFY(QFileInfo::exists(copy.folder + u"/minecraft/saves/Thumbs.db"_s));
        QVERIFY(QFileInfo::exists(copy.folder + u"/minecraft/.halvoran-managed"_s));
        // The four files of the old instance plus the three extra ones that are copied make 7.
        QCOMPARE(
            readJsonFile(copy.folder + u"/halvoran-instance.json"_s)->value("files"_L1).toInt(), 7);
    }

    void takenTargetGetsTheNextName()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        // Looked up before an instance of the launcher's own takes the id "Pack", so that the
        // lookup finds the old one.
        const Instances::Info pending = pendingRecord(old);
        InstanceFixtures::makeOwnInstance(Instances::instancesDir(), u"Pack"_s, "name=Mine\n",
                                          u"halvoran-pack"_s);
        // A plain file blocks a name just as a folder does, so "Pack-2" is taken as well.
        InstanceFixtures::writeFile(Instances::instancesDir() + u"/Pack-2"_s, "a file");
        // A work folder left by an interrupted copy does not block the name "Pack-3". It has to be
        // emptied first, or its "stale" folder would become part of the new copy.
        const QString leftOver = makeDir(Instances::instancesDir() + u"/.importing-Pack-3/stale"_s);
        Instances::Info copy;
        QVERIFY(Instances::copyIn(pending, &copy));
        QCOMPARE(copy.id, u"Pack-3"_s);
        QVERIFY(!QFileInfo::exists(copy.folder + u"/stale"_s));
        QVERIFY(!QFileInfo::exists(leftOver));
        // The instance that already had the name keeps its content: the copy moves on to another
        // name and does not merge or overwrite.
        QCOMPARE(fileContent(Instances::instancesDir() + u"/Pack/instance.cfg"_s),
                 QByteArray("name=Mine\n"));
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                 (QStringList{u"Pack"_s, u"Pack-2"_s, u"Pack-3"_s, u"halvoran"_s}));
    }

    void notACopyableRecord_data()
    {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("source");
        // The source exists in this row, so the pending flag alone decides. In the other rows the
        // flag is set and the source is what is wrong.
        QTest::newRow("not pending") << false << u"old/instances/Pack"_s;
        QTest::newRow("no source") << true << QString();
        QTest::newRow("source gone") << true << u"old/instances/Gone"_s;
        QTest::newRow("source is a file") << true << u"old/instances/Pack/instance.cfg"_s;
    }

    void notACopyableRecord()
    {
        QFETCH(bool, pending);
        QFETCH(QString, source);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        makeOldFolder(environment);
        Instances::Info record;
        record.pending = pending;
        // The empty source is passed on as it is. Joined to the test's root it would become a
        // path, and the row would no longer test a record without a source.
        record.source = source.isEmpty() ? source : environment.path(source);
        record.folder = Instances::instancesDir() + u"/Pack"_s;
        QString error;
        // The record for the result may be null when the caller does not need it.
        QVERIFY(!Instances::copyIn(record, nullptr, &error));
        QCOMPARE(error, u"The old instance folder is gone."_s);
        // These records are refused before anything is created, so even the "halvoran" entry that
        // the other failure tests expect is absent.
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()), QStringList());
    }

    // A file that cannot be copied fails the whole copy and leaves nothing in "instances".
    void failedCopyLeavesNothing()
    {
        TestEnvironment environment;
        // The work folder's path is longer than the old folder's, so a file deep enough in the
        // old folder has no valid path in the copy: the old path stays below the system's limit
        // and the copy's passes it, however long the temporary folder's own path is.
        Paths::setDataDir(environment.path(QString(200, u'd')));
        const QString old = makeOldFolder(environment);
        const QString source = old + u"/instances/Pack"_s;
        // The number of characters by which a path grows when its file is copied, since the work
        // folder takes the place of the source folder at the start of the path.
        const qsizetype lengthAdded =
            QString(Instances::instancesDir() + u"/.importing-Pack"_s).size() - source.size();
        const qsizetype oldLength = 4000;
        // Checks the test's own premise. With an old path of 4000 characters and a limit of 4096,
        // the copy's path must grow by more than 96, or the copy would succeed.
        QVERIFY(lengthAdded > 4096 - oldLength);
        const QString fileName = u"/file.txt"_s;
        QString deep = source + u"/minecraft/deep"_s;
        // Each turn adds 201 characters, a slash and 200 letters, and the loop ends with 2 to 202
        // still to fill. With 203 left, one more turn leaves 2, and the line after the loop adds a
        // slash and one letter. With 202 left, it adds a slash and 201 letters, which is still a
        // valid folder name.
        while (oldLength - fileName.size() - deep.size() > 202) // a full folder name and one more
            deep += u'/' + QString(200, u'n');
        deep += u'/' + QString(oldLength - fileName.size() - deep.size() - 1, u'n');
        QCOMPARE(deep.size() + fileName.size(), oldLength);
        writeFile(deep + fileName, "deep");
        const QByteArray before = InstanceFixtures::treeHash(old);

        QString error;
        QVERIFY(!Instances::copyIn(pendingRecord(old), nullptr, &error));
        // The message names "deep", the folder directly inside "minecraft", and not the file far
        // below it. The failed folder counts as one file, and the reason is the system's own text.
        QCOMPARE(error,
                 u"Couldn't copy 1 file from the old instance (couldn't copy deep: %1)."_s.arg(
                     qt_error_string(ENAMETOOLONG)));
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                 QStringList{u"halvoran"_s});
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

#ifdef Q_OS_UNIX
    // Catches a full disk told as "couldn't copy resourcepacks" alone: the message says what the
    // system said, and nothing is left in "instances".
    void fullDiskSaysWhy_data()
    {
        QTest::addColumn<QString>("bigFile"); // below the old instance, past the disk's room
        QTest::addColumn<QString>("failure"); // how the message names it
        // The two rows differ in wording: a failure inside a folder is reported by the folder's
        // name, a failure of a file at the top by the file's own name.
        QTest::newRow("in a folder")
            << u"minecraft/resourcepacks/big.zip"_s << u"couldn't copy resourcepacks"_s;
        QTest::newRow("at the top") << u"big.cfg"_s << u"big.cfg"_s;
    }

    void fullDiskSaysWhy()
    {
        QFETCH(QString, bigFile);
        QFETCH(QString, failure);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        // At 64 KiB this file is four times the limit of 16 KiB set below, while the other files
        // are a few bytes long.
        writeFile(old + u"/instances/Pack/"_s + bigFile, QByteArray(64 * 1024, 'x'));
        const QByteArray before = InstanceFixtures::treeHash(old);
        const Instances::Info pending = pendingRecord(old);

        // Room for the small files and the work folder's lock, not for the big one.
        const std::optional<QByteArray> report = runWithFileSizeLimit(16 * 1024, [&pending] {
            // The outcome comes back as bytes: "copied" on success, otherwise the error text,
            // which the checks below take apart.
            QString error;
            return Instances::copyIn(pending, nullptr, &error) ? QByteArray("copied")
                                                               : error.toUtf8();
        });
        QVERIFY(report);
        const QString error = QString::fromUtf8(*report);
        // The start and the end are compared separately, so the text between them is left open.
        // The reason is EFBIG because the test lowers the file size limit and does not really fill
        // a disk.
        QVERIFY2(
            error.startsWith(u"Couldn't copy 1 file from the old instance (%1: "_s.arg(failure))
                && error.endsWith(qt_error_string(EFBIG) + u")."_s),
            qPrintable(error));
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                 QStringList{u"halvoran"_s});
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    // A folder that cannot be listed fails the copy: an empty "saves" would pass for the worlds.
    void unlistableFolderFailsTheCopy()
    {
        // Root may list a folder whatever its permissions are, so as root the copy would succeed
        // and the test would fail.
        UNPRIVILEGED_OR_RERUN();
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        const QString saves = old + u"/instances/Pack/minecraft/saves"_s;
        const QFileDevice::Permissions mode = QFileInfo(saves).permissions();
        const QByteArray before = InstanceFixtures::treeHash(old);
        QVERIFY(QFile::setPermissions(saves, {}));

        QString error;
        // The result is kept and checked later, because a failing QVERIFY returns at once and
        // would leave "saves" locked. The permissions also have to be back before the tree can be
        // hashed again.
        const bool copied = Instances::copyIn(pendingRecord(old), nullptr, &error);
        QVERIFY(QFile::setPermissions(saves, mode));
        QVERIFY(!copied);
        QCOMPARE(error, u"Couldn't copy 1 file from the old instance (couldn't copy saves)."_s);
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                 QStringList{u"halvoran"_s});
        // After the failure the instance is still found as pending, so the user can try again.
        QVERIFY(pendingRecord(old).pending);
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }
#endif

    // A game folder that links out of the old instance is not listed; were it copied all the
    // same, the copy would lack its game folder and never be listed either, and every retry
    // would leave another hidden folder.
    void linkedGameFolderFailsTheCopy_data()
    {
        QTest::addColumn<QString>("target"); // relative to the test's root
        QTest::newRow("out of the old folder") << u"outside/minecraft"_s;
        // This target lies inside the old folder but outside "Pack". The boundary is the
        // instance's own folder, not the old launcher's.
        QTest::newRow("another old instance") << u"old/instances/HalvoranClient/minecraft"_s;
    }

    void linkedGameFolderFailsTheCopy()
    {
        QFETCH(QString, target);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        writeFile(environment.path(u"outside/minecraft/secret.txt"_s), "secret");
        const QString game = old + u"/instances/Pack/minecraft"_s;
        // The real game folder has to go first, since a link cannot be created under a name that
        // is in use.
        QVERIFY(QDir(game).removeRecursively());
        QVERIFY(QFile::link(environment.path(target), game));
        const QByteArray before = InstanceFixtures::treeHash(old);
        // The lookup does not find such an instance, and pendingRecord would stop the program
        // here. The record is therefore filled in by hand, as if it had been read before the
        // folder became a link.
        QVERIFY(!Instances::find(u"Pack"_s, nullptr, old));

        Instances::Info record;
        record.pending = true;
        record.source = old + u"/instances/Pack"_s;
        record.folder = Instances::instancesDir() + u"/Pack"_s;
        // The second attempt shows that the first left nothing behind that changes the result or
        // adds to the instances folder.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QString error;
            QVERIFY(!Instances::copyIn(record, nullptr, &error));
            QCOMPARE(error, u"The old instance has no game folder that can be copied."_s);
            QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                     QStringList{u"halvoran"_s});
        }
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    void failedMarkerWriteLeavesNothing()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        // The folder is copied along with the rest, so the marker's name is already taken by a
        // folder in the copy. The files copy without trouble and the failure comes when the marker
        // is written, which must still undo the whole copy.
        makeDir(old + u"/instances/Pack/halvoran-instance.json"_s); // copied as a folder
        QString error;
        QVERIFY(!Instances::copyIn(pendingRecord(old), nullptr, &error));
        QCOMPARE(error, u"Couldn't write halvoran-instance.json: Filename refers to a directory"_s);
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                 QStringList{u"halvoran"_s});
    }

    // Links inside the old instance are followed; links out of it and loops copy nothing.
    void linksStayInsideTheOldInstance()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        const QString source = old + u"/instances/Pack"_s;
        writeFile(old + u"/instances/HalvoranClient/minecraft/secret.txt"_s, "other instance");
        writeFile(environment.path(u"outside/secret.txt"_s), "outside");
        writeFile(source + u"/packs/shared.zip"_s, "shared");
        // This link and the next point to a folder inside "Pack", one from the top and one from
        // the game folder, so both are followed and the shared file arrives in both places.
        QVERIFY(QFile::link(source + u"/packs"_s, source + u"/linked-packs"_s));
        QVERIFY(QFile::link(source + u"/packs"_s, source + u"/minecraft/resourcepacks"_s));
        // This link points to a folder that contains it. Following it would go round without end.
        QVERIFY(QFile::link(source + u"/minecraft"_s, source + u"/minecraft/saves/World/loop"_s));
        // The other instance is inside the old folder but outside "Pack", so this link counts as
        // leading out.
        QVERIFY(
            QFile::link(old + u"/instances/HalvoranClient/minecraft"_s, source + u"/sibling"_s));
        QVERIFY(QFile::link(environment.path(u"outside"_s), source + u"/minecraft/outside"_s));
        QVERIFY(QFile::link(environment.path(u"outside/secret.txt"_s), source + u"/secret.txt"_s));
        const QByteArray before = InstanceFixtures::treeHash(old);

        Instances::Info copy;
        QString error;
        // A link that is not followed is left out and does not make the copy fail, unlike a game
        // folder that is itself such a link.
        QVERIFY2(Instances::copyIn(pendingRecord(old), &copy, &error), qPrintable(error));
        QCOMPARE(fileContent(copy.folder + u"/linked-packs/shared.zip"_s), QByteArray("shared"));
        QCOMPARE(fileContent(copy.gameDir + u"/resourcepacks/shared.zip"_s), QByteArray("shared"));
        QVERIFY(!QFileInfo::exists(copy.gameDir + u"/saves/World/loop"_s));
        QVERIFY(!QFileInfo::exists(copy.folder + u"/sibling"_s));
        QVERIFY(!QFileInfo::exists(copy.gameDir + u"/outside"_s));
        QVERIFY(!QFileInfo::exists(copy.folder + u"/secret.txt"_s));
        // The copy gets a real folder with its own files, so it does not depend on the old folder
        // staying where it is.
        QVERIFY(!QFileInfo(copy.folder + u"/linked-packs"_s).isSymLink());
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    void backgroundCopyReportsOnTheCallingThread()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        QObject context;
        int calls = 0;
        bool succeeded = false;
        Instances::Info copy;
        QThread *callbackThread = nullptr;
        // The callback refers to local variables, so the test must not end before it has run. The
        // wait below takes care of that.
        Instances::copyInBackground(
            pendingRecord(old), &context,
            [&](bool ok, const Instances::Info &record, const QString &error) {
                ++calls;
                succeeded = ok;
                copy = record;
                callbackThread = QThread::currentThread();
                QVERIFY(error.isEmpty());
            });
        // The wait keeps the event loop running, which is what lets a result from another thread
        // be delivered to this one. A plain sleep would block it.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 60000);
        QVERIFY(succeeded);
        QCOMPARE(copy.id, u"Pack"_s);
        // The callback may touch the caller's data without a lock, because it runs on the thread
        // that started the copy.
        QCOMPARE(callbackThread, QThread::currentThread());
        QVERIFY(QFileInfo(copy.folder + u"/minecraft/options.txt"_s).isFile());
    }

    // Two copies of one pending instance at once would delete each other's work folder; the
    // second is refused while the first runs.
    void oneCopyOfAnInstanceAtATime()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeSlowOldFolder(environment);
        const Instances::Info pending = pendingRecord(old);

        QObject context;
        bool backgroundDone = false;
        bool backgroundOk = false;
        QString backgroundError;
        Instances::copyInBackground(pending, &context,
                                    [&](bool ok, const Instances::Info &, const QString &error) {
                                        backgroundDone = true;
                                        backgroundOk = ok;
                                        backgroundError = error;
                                    });
        QString error;
        // Runs on this thread while the background copy is starting, so either of the two may come
        // first. The checks below hold for both outcomes.
        const bool ok = Instances::copyIn(pending, nullptr, &error);
        QTRY_VERIFY_WITH_TIMEOUT(backgroundDone, 60000); // 2,000 files on a busy machine
        // Adding the two flags gives 1 when exactly one copy succeeded; 0 would mean that both
        // were refused, 2 that both ran.
        QCOMPARE(ok + backgroundOk, 1);
        // The error is taken from whichever copy lost.
        QCOMPARE(ok ? backgroundError : error, u"This instance is already being copied."_s);
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()),
                 (QStringList{u"Pack"_s, u"halvoran"_s}));
        // QDir::count also counts "." and "..", so 2,000 files give 2002.
        QCOMPARE(QDir(Instances::instancesDir() + u"/Pack/minecraft/config"_s).count(), 2002u);

        // Once it is done, the same record can be copied again, under the next name.
        Instances::Info again;
        // The refusal lasts as long as the copy does. The old folder is still there, so the record
        // stays usable, and "Pack" is now taken by the first copy.
        QVERIFY(Instances::copyIn(pending, &again));
        QCOMPARE(again.id, u"Pack-2"_s);
    }

    // Catches an instance created during a copy taking the folder the copy will move to, which
    // made the copy fail at its very end.
    void creatingMeanwhileTakesAnotherName()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeSlowOldFolder(environment);
        const Instances::Info pending = pendingRecord(old);

        QObject context;
        bool done = false;
        bool copied = false;
        Instances::Info copy;
        Instances::copyInBackground(pending, &context,
                                    [&](bool ok, const Instances::Info &record, const QString &) {
                                        done = true;
                                        copied = ok;
                                        copy = record;
                                    });
        const QString target = Instances::instancesDir() + u"/Pack"_s;
        // The work folder's appearance is the sign that the copy has begun and has chosen its
        // target. Creating the new instance earlier could let it take "Pack" first.
        QVERIFY(QTest::qWaitFor(
            [&] { return QFileInfo::exists(Instances::instancesDir() + u"/.importing-Pack"_s); },
            60000));
        // Fails if the copy has already finished, since the rest of the test would then no longer
        // cover the moment it is meant for.
        QVERIFY(!QFileInfo::exists(target)); // the copy is still under way

        Instances::NewInstance request;
        request.name = u"Pack"_s;
        request.mcVersion = u"1.20.1"_s;
        request.loader = u"vanilla"_s;
        Instances::Info created;
        QString error;
        QVERIFY2(Instances::create(request, &created, &error), qPrintable(error));
        // No folder called "Pack" exists yet, so a check of the disk alone would hand out that
        // name. Creation also has to respect the targets of running copies.
        QCOMPARE(created.id, u"Pack-2"_s);

        QTRY_VERIFY_WITH_TIMEOUT(done, 60000); // 2,000 files on a busy machine
        QVERIFY(copied);
        QCOMPARE(copy.id, u"Pack"_s);
        // The name is held back only while the copy runs. If it were not released, it would stay
        // blocked even after the folder is gone.
        QVERIFY(!Instances::isCopyTarget(target));
    }
};

QTEST_GUILESS_MAIN(InstanceCopyInTest)
#include "tst_instancecopyin.moc"
