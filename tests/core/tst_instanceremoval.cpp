// Removal of own instances: refusals, the dot-name on the way out, and links left intact.
#include "InstanceFixtures.h"
#include "LogCapture.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"
#include "core/InstanceRemoval.h"
#include "core/Instances.h"
#include "core/OwnedWorkFolder.h"
#include "core/Paths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <optional>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

Instances::Info ownRecord(const QString &id)
{
    Instances::Info record;
    if (!Instances::find(id, &record))
        qFatal("no instance %s", qPrintable(id));
    return record;
}

// What the instances folder holds besides the main instance's folder, which any look at the
// main instance makes.
QStringList ownFoldersLeft()
{
    QStringList names = InstanceFixtures::entryNames(Instances::instancesDir());
    names.removeAll(Instances::mainId());
    return names;
}

// 40 folders of 120 letters below folder and a file at the bottom: a path past 4096 bytes,
// made one step at a time from the folder above, as the system takes no longer path at once.
void makeTreePastThePathLimit(const QString &folder)
{
    const QByteArray name(120, 'd');
    int at = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < 40 && at >= 0; ++level) {
        const int below = ::mkdirat(at, name.constData(), 0700) == 0
                              ? ::openat(at, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                              : -1;
        ::close(at);
        at = below;
    }
    const int file = at < 0 ? -1 : ::openat(at, "level.dat", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0)
        qFatal("cannot make the deep test tree in %s", qPrintable(folder));
    ::close(file);
    ::close(at);
}

// Marks folder immutable, or unmarks it: no program, root's included, may then rename or
// remove it. False when the file system or the user's rights don't allow the mark.
bool setImmutable(const QString &folder, bool on)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

class InstanceRemovalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void removesTheFolder()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = InstanceFixtures::makeOwnInstance(Instances::instancesDir(),
                                                                 u"Pack"_s, "name=My Pack\n");
        InstanceFixtures::writeFile(folder + u"/minecraft/saves/World/level.dat"_s, "level");
        QFile readOnly(InstanceFixtures::writeFile(folder + u"/minecraft/locked.txt"_s, "x"));
        QVERIFY(readOnly.setPermissions(QFileDevice::ReadOwner));
        QTest::ignoreMessage(QtInfoMsg, "INSTANCE_DELETED Pack");
        QString error;
        QVERIFY2(Instances::remove(ownRecord(u"Pack"_s), &error), qPrintable(error));
        QCOMPARE(ownFoldersLeft(), QStringList());
        QVERIFY(!Instances::find(u"Pack"_s));
    }

    // A folder of worlds takes seconds to remove: the instance leaves the listing at once, its
    // files go on a worker, and the report comes through the event loop.
    void backgroundRemovalLeavesTheListingAtOnce()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = InstanceFixtures::makeOwnInstance(Instances::instancesDir(),
                                                                 u"Pack"_s, "name=My Pack\n");
        InstanceFixtures::writeFile(folder + u"/minecraft/saves/World/level.dat"_s, "level");
        QTest::ignoreMessage(QtInfoMsg, "INSTANCE_DELETED Pack");
        QObject context;
        std::optional<bool> reported;
        QThread *reportedOn = nullptr;
        QString error;
        QVERIFY2(Instances::removeInBackground(
                     ownRecord(u"Pack"_s), &context,
                     [&](bool ok, const QString &) {
                         reported = ok;
                         reportedOn = QThread::currentThread();
                     },
                     &error),
                 qPrintable(error));
        QVERIFY(!reported.has_value());
        QVERIFY(!Instances::find(u"Pack"_s));
        QTRY_COMPARE(reported, std::optional(true));
        QCOMPARE(reportedOn, QThread::currentThread());
        QCOMPARE(ownFoldersLeft(), QStringList());
    }

    // Catches a removal that says all went when files stayed: the report names the first file
    // that stayed and what the system said; the instance is gone from the listing all the same.
    void backgroundRemovalReportsWhatStayed()
    {
        UNPRIVILEGED_OR_RERUN();
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = InstanceFixtures::makeOwnInstance(Instances::instancesDir(),
                                                                 u"Pack"_s, "name=My Pack\n");
        InstanceFixtures::writeFile(folder + u"/minecraft/saves/World/level.dat"_s, "level");
        QVERIFY(QFile::setPermissions(folder + u"/minecraft/saves/World"_s,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The folder goes on under its aside name; the test's own clean-up needs it writable.
        const auto restore = qScopeGuard([] {
            for (const QString &name : InstanceFixtures::entryNames(Instances::instancesDir()))
                QFile::setPermissions(
                    Instances::instancesDir() + u'/' + name + u"/minecraft/saves/World"_s,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^INSTANCE_DELETE leftover "_s));
        QTest::ignoreMessage(QtInfoMsg, "INSTANCE_DELETED Pack");
        QObject context;
        std::optional<bool> reported;
        QString error;
        QVERIFY(Instances::removeInBackground(ownRecord(u"Pack"_s), &context,
                                              [&](bool ok, const QString &reason) {
                                                  reported = ok;
                                                  error = reason;
                                              }));
        QTRY_COMPARE(reported, std::optional(false));
        QVERIFY2(error.startsWith(u"Couldn't remove "_s) && error.contains(u"level.dat"_s)
                     && error.endsWith(u": Permission denied"_s),
                 qPrintable(error));
        QVERIFY(!Instances::find(u"Pack"_s));
    }

    // The page that asked may be gone by the end: the files still go, the report does not come.
    void backgroundRemovalOutlivesItsContext()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        InstanceFixtures::makeOwnInstance(Instances::instancesDir(), u"Pack"_s, "name=x\n");
        QTest::ignoreMessage(QtInfoMsg, "INSTANCE_DELETED Pack");
        bool reported = false;
        {
            QObject context;
            QVERIFY(Instances::removeInBackground(ownRecord(u"Pack"_s), &context,
                                                  [&](bool, const QString &) { reported = true; }));
        }
        QTRY_COMPARE(ownFoldersLeft(), QStringList());
        QCoreApplication::processEvents();
        QVERIFY(!reported);
    }

    // Catches a deletion or reset that stops at the system's path length limit, saying
    // "Directory not empty" and leaving a hidden folder of the player's files behind.
    void removalGoesPastThePathLimit_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::newRow("delete") << false;
        QTest::newRow("reset") << true;
    }
    void removalGoesPastThePathLimit()
    {
        QFETCH(bool, reset);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = reset ? InstanceFixtures::makeDir(Paths::defaultGameDir())
                                     : InstanceFixtures::makeOwnInstance(Instances::instancesDir(),
                                                                         u"Pack"_s, "name=x\n");
        makeTreePastThePathLimit(folder);
        if (!reset)
            QTest::ignoreMessage(QtInfoMsg, "INSTANCE_DELETED Pack");
        QObject context;
        std::optional<bool> reported;
        QString error;
        const Instances::RemovalDone done = [&](bool ok, const QString &why) {
            reported = ok;
            error = why;
        };
        QVERIFY2(reset
                     ? Instances::emptyFolderInBackground(folder, &context, done, &error)
                     : Instances::removeInBackground(ownRecord(u"Pack"_s), &context, done, &error),
                 qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(reported.has_value(), 60000);
        QVERIFY2(*reported, qPrintable(error));
        QCOMPARE(InstanceFixtures::entryNames(QFileInfo(folder).path()),
                 reset ? QStringList{QFileInfo(folder).fileName()} : QStringList());
    }

    void resetEmptiesTheFolderAtOnce()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder = Paths::defaultGameDir();
        InstanceFixtures::writeFile(folder + u"/saves/World/level.dat"_s, "level");
        QObject context;
        bool reported = false;
        QVERIFY(Instances::emptyFolderInBackground(folder, &context,
                                                   [&](bool, const QString &) { reported = true; }));
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QDir(folder).isEmpty());
        QVERIFY(!reported);
        QTRY_VERIFY(reported);
        QCOMPARE(ownFoldersLeft(), QStringList());
    }

    // Catches a reset that says all went when its empty folder could not be made (a full disk;
    // here a folder that takes no new entries, or a name the system refuses beside it): it fails
    // with what the system said, before anything is moved. The tree is dated back first, so
    // that even a move undone again shows in the folders' times. A name of 232 letters fits as
    // the aside name (".reset-<name>-<ms>") but not as the new folder's (".reset-<name>-new-<ms>"):
    // a reset that moved before it made would get that far.
    void resetThatCantMakeTheFolderChangesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("there");  // the folder exists before the reset
        QTest::addColumn<bool>("locked"); // its parent takes no new entries
        QTest::addColumn<QString>("reason");
        const QString denied = u"Permission denied"_s;
        QTest::newRow("folder there") << u"minecraft"_s << true << true << denied;
        QTest::newRow("folder not made yet") << u"minecraft"_s << false << true << denied;
        QTest::newRow("new folder's name too long")
            << QString(232, u'm') << true << false << u"File name too long"_s;
    }
    void resetThatCantMakeTheFolderChangesNothing()
    {
        QFETCH(QString, name);
        QFETCH(bool, there);
        QFETCH(bool, locked);
        QFETCH(QString, reason);
        if (locked)
            UNPRIVILEGED_OR_RERUN();
        TestEnvironment environment;
        const QString parent = environment.path(u"instances/Pack"_s);
        const QString folder = parent + u'/' + name;
        if (there)
            InstanceFixtures::writeFile(folder + u"/saves/World/level.dat"_s, "level");
        QVERIFY(QDir().mkpath(parent));
        InstanceFixtures::ageTree(environment.root());
        if (locked)
            QVERIFY(QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto restore = qScopeGuard([&parent] {
            QFile::setPermissions(parent, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        });
        const QByteArray before = InstanceFixtures::treeHash(environment.root());

        QObject context;
        bool reported = false;
        QString error;
        QVERIFY(!Instances::emptyFolderInBackground(
            folder, &context, [&](bool, const QString &) { reported = true; }, &error));
        QCOMPARE(error, u"Couldn't make the empty folder %1: %2. Nothing was reset."_s.arg(
                            QDir::toNativeSeparators(folder), reason));
        QCoreApplication::processEvents();
        QVERIFY(!reported);
        QCOMPARE(InstanceFixtures::treeHash(environment.root()), before);
    }

    // Catches a Delete or Reset that can't take the folder away and drops the system's reason:
    // the player is told what the system said, and nothing changed. A name too long for its
    // aside name fails anywhere; a folder marked immutable stands for one a program holds open.
    void takingAwayThatFailsSaysWhy_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("held"); // the folder is marked immutable
        QTest::addColumn<QString>("reason");
        QTest::newRow("delete, aside name too long")
            << false << QString(240, u'p') << false << u"File name too long"_s;
        QTest::newRow("delete, folder held")
            << false << u"Pack"_s << true << u"Operation not permitted"_s;
        QTest::newRow("reset, folder held")
            << true << u"minecraft"_s << true << u"Operation not permitted"_s;
    }
    void takingAwayThatFailsSaysWhy()
    {
        QFETCH(bool, reset);
        QFETCH(QString, name);
        QFETCH(bool, held);
        QFETCH(QString, reason);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder =
            reset ? environment.path(u"instances/Pack/"_s + name)
                  : InstanceFixtures::makeOwnInstance(Instances::instancesDir(), name, "name=x\n");
        InstanceFixtures::writeFile(folder + u"/saves/World/level.dat"_s, "level");
        Paths::defaultGameDir();
        if (held && !setImmutable(folder, true))
            QSKIP("the file system or this user can't mark a folder immutable");
        const auto release = qScopeGuard([&folder, held] {
            if (held)
                setImmutable(folder, false);
        });
        // A reset makes its empty folder beside the folder first, and takes it away again.
        const QString parent = QFileInfo(folder).path();
        const QStringList besideBefore = InstanceFixtures::entryNames(parent);
        const QByteArray before = InstanceFixtures::treeHash(folder);

        QObject context;
        bool reported = false;
        const auto done = [&](bool, const QString &) { reported = true; };
        QString error;
        if (reset) {
            QVERIFY(!Instances::emptyFolderInBackground(folder, &context, done, &error));
            QCOMPARE(error,
                     u"Some files in %1 couldn't be removed (%2). Close any program that "
                     u"uses them and try again."_s.arg(QDir::toNativeSeparators(folder), reason));
        } else {
            QVERIFY(!Instances::removeInBackground(ownRecord(name), &context, done, &error));
            QCOMPARE(error, u"Couldn't delete x (%1). Close anything using its files and try "
                            u"again."_s.arg(reason));
        }
        QCoreApplication::processEvents();
        QVERIFY(!reported);
        QCOMPARE(InstanceFixtures::entryNames(parent), besideBefore);
        QCOMPARE(InstanceFixtures::treeHash(folder), before);
    }

    // Catches the aside folders of a killed process staying on the disk for ever, and a clean-up
    // that takes a player's own dot-folder or a removal still under way.
    void leftoversGoAtTheNextRun()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString instances = Instances::instancesDir();
        const QString mainFolder = QFileInfo(Paths::defaultGameDir()).path();
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString old = QString::number(now - 10 * 60 * 1000);
        const QString young = QString::number(now - 1000);
        for (const QString &leftover :
             QStringList{instances + u"/.deleted-Pack-"_s + old, mainFolder + u"/.reset-minecraft-"_s + old})
            InstanceFixtures::writeFile(leftover + u"/saves/World/level.dat"_s, "level");
        const QStringList kept = {instances + u"/.deleted-Other-"_s + young,
                                  instances + u"/.deleted-notes"_s, mainFolder + u"/.reset-ideas"_s};
        for (const QString &folder : kept)
            InstanceFixtures::writeFile(folder + u"/file.txt"_s, "mine");

        Instances::removeLeftovers({instances, mainFolder});
        QVERIFY(!QFileInfo::exists(instances + u"/.deleted-Pack-"_s + old));
        QVERIFY(!QFileInfo::exists(mainFolder + u"/.reset-minecraft-"_s + old));
        for (const QString &folder : kept)
            QVERIFY2(QFileInfo::exists(folder + u"/file.txt"_s), qPrintable(folder));
    }

    // Catches a killed copy from the previous launcher leaving a full-size work folder for ever,
    // and a clean-up that takes the work folder of a copy still under way.
    void killedCopyGoesAtTheNextRun()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString instances = Instances::instancesDir();
        const QString killed = instances + u"/.importing-Pack"_s;
        InstanceFixtures::writeFile(killed + u"/minecraft/saves/World/level.dat"_s, "level");
        OwnedWorkFolder running(instances + u"/.importing-Other"_s);
        QVERIFY(running.make());
        InstanceFixtures::writeFile(running.path() + u"/minecraft/options.txt"_s, "options");

        Instances::removeLeftovers({instances});
        QVERIFY(!QFileInfo::exists(killed));
        QVERIFY(QFileInfo::exists(running.path() + u"/minecraft/options.txt"_s));

        running.release();
        Instances::removeLeftovers({instances});
        QVERIFY(!QFileInfo::exists(running.path()));
    }

    void alreadyGoneSucceedsQuietly()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        InstanceFixtures::makeOwnInstance(Instances::instancesDir(), u"Pack"_s, "name=x\n");
        const Instances::Info record = ownRecord(u"Pack"_s);
        QVERIFY(QDir(record.folder).removeRecursively());
        const LogCapture log;
        QVERIFY(Instances::remove(record));
        QCOMPARE(log.lines(), QStringList());
    }

    // The folder a reset may empty. Catches a reset that reaches the folder holding the
    // instance's settings, one outside it by "..", by a link inside it or by a plain path, the
    // whole data folder, or an instance elsewhere that a link in the instances folder leads to
    // (Delete refuses that one).
    void resetFolder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("gameDir"); // below the instance's folder, or <outside>, <data>
        QTest::addColumn<bool>("isMain");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("folder"); // below the instance's folder, or <main>; empty: none
        QTest::addColumn<QString>("refusal");
        const QString outside = u"My Pack's game folder is outside its instance folder, so it "
                                u"wasn't reset."_s;
        QTest::newRow("main") << u"halvoran"_s << QString() << true << false << u"<main>"_s
                              << QString();
        QTest::newRow("own game folder")
            << u"Pack"_s << u"minecraft"_s << false << false << u"minecraft"_s << QString();
        QTest::newRow("game folder not made yet") << u"Pack"_s << u"fresh/minecraft"_s << false
                                                  << false << u"fresh/minecraft"_s << QString();
        QTest::newRow("not copied yet")
            << u"Pack"_s << u"minecraft"_s << false << true << QString()
            << u"My Pack hasn't been copied into Halvoran yet, so there's nothing to reset here."_s;
        QTest::newRow("not an own instance")
            << u"Stray"_s << u"minecraft"_s << false << false << QString()
            << u"Only instances in the Halvoran folder can be changed."_s;
        QTest::newRow("empty") << u"Pack"_s << QString() << false << false << QString() << outside;
        QTest::newRow("the instance folder itself")
            << u"Pack"_s << u"."_s << false << false << QString() << outside;
        QTest::newRow("dot dot") << u"Pack"_s << u"minecraft/../.."_s << false << false << QString()
                                 << outside;
        QTest::newRow("folder outside")
            << u"Pack"_s << u"<outside>"_s << false << false << QString() << outside;
        QTest::newRow("data folder")
            << u"Pack"_s << u"<data>"_s << false << false << QString() << outside;
        QTest::newRow("through a link inside")
            << u"Pack"_s << u"linked/minecraft"_s << false << false << QString() << outside;
        QTest::newRow("game folder is a link")
            << u"Pack"_s << u"linked"_s << false << false << QString() << outside;
        const QString linkedInstance = u"That instance folder is outside Halvoran's instances "
                                       u"folder, so it wasn't reset."_s;
        QTest::newRow("instance folder is a link")
            << u"Ext"_s << u"minecraft"_s << false << false << QString() << linkedInstance;
        QTest::newRow("instance folder is a link, game folder not made yet")
            << u"Ext"_s << u"fresh/minecraft"_s << false << false << QString() << linkedInstance;
    }

    void resetFolder()
    {
        QFETCH(QString, id);
        QFETCH(QString, gameDir);
        QFETCH(QString, folder);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString own = InstanceFixtures::makeOwnInstance(Instances::instancesDir(), u"Pack"_s,
                                                              "name=My Pack\n");
        InstanceFixtures::writeFile(own + u"/minecraft/saves/World/level.dat"_s, "level");
        const QString elsewhere = environment.path(u"Elsewhere"_s);
        InstanceFixtures::writeFile(elsewhere + u"/minecraft/saves/Mine/level.dat"_s, "mine");
        QVERIFY(QFile::link(elsewhere, own + u"/linked"_s));
        InstanceFixtures::writeFile(Instances::instancesDir() + u"/Stray/minecraft/options.txt"_s,
                                    "stray");
        // An own instance in another folder, which a link in the instances folder leads to.
        const QString ext = InstanceFixtures::makeOwnInstance(environment.path(u"Outside"_s),
                                                              u"Ext"_s, "name=My Pack\n");
        InstanceFixtures::writeFile(ext + u"/minecraft/saves/MyWorld/level.dat"_s, "mine");
        QVERIFY(QFile::link(ext, Instances::instancesDir() + u"/Ext"_s));
        Paths::defaultGameDir();

        Instances::Info record;
        record.id = id;
        record.name = u"My Pack"_s;
        record.folder = Instances::instancesDir() + u'/' + id;
        QFETCH(bool, isMain);
        record.isMain = isMain;
        QFETCH(bool, pending);
        record.pending = pending;
        if (gameDir == "<outside>"_L1)
            record.gameDir = elsewhere + u"/minecraft"_s;
        else if (gameDir == "<data>"_L1)
            record.gameDir = environment.dataDir();
        else if (!gameDir.isEmpty())
            record.gameDir = record.folder + u'/' + gameDir;
        const QByteArray before = InstanceFixtures::treeHash(environment.root());

        QString refusal;
        const QString chosen = Instances::resetFolder(record, &refusal);
        QTEST(refusal, "refusal");
        if (folder.isEmpty())
            QCOMPARE(chosen, QString());
        else if (folder == "<main>"_L1)
            QCOMPARE(chosen, Paths::defaultGameDir());
        else
            QCOMPARE(chosen, QFileInfo(own).canonicalFilePath() + u'/' + folder);
        QCOMPARE(InstanceFixtures::treeHash(environment.root()), before);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("folder"); // relative to the instances folder
        QTest::addColumn<bool>("isMain");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<QString>("error");
        const QString main = u"Halvoran Client is the main instance and can't be deleted. Use "
                             u"Reset instance to clear it."_s;
        const QString outside =
            u"That instance folder is outside Halvoran's instances folder, so it wasn't deleted."_s;
        QTest::newRow("main") << u"halvoran"_s << u"halvoran"_s << true << false << main;
        QTest::newRow("main id in upper case")
            << u"HALVORAN"_s << u"Pack"_s << false << false << main;
        QTest::newRow("pending") << u"Pack"_s << u"Pack"_s << false << true
                                 << u"This instance hasn't been copied into Halvoran yet, so "
                                    u"there's nothing to delete."_s;
        QTest::newRow("empty id") << QString() << u"Pack"_s << false << false
                                  << u"That instance can't be deleted."_s;
        QTest::newRow("dot id") << u".deleted-x"_s << u".deleted-x"_s << false << false
                                << u"That instance can't be deleted."_s;
        QTest::newRow("slash in id") << u"Pack/minecraft"_s << u"Pack/minecraft"_s << false << false
                                     << u"That instance can't be deleted."_s;
        QTest::newRow("backslash in id")
            << u"a\\b"_s << u"Pack"_s << false << false << u"That instance can't be deleted."_s;
        QTest::newRow("outside") << u"Outside"_s << u"../../Outside"_s << false << false << outside;
        QTest::newRow("nested") << u"minecraft"_s << u"Pack/minecraft"_s << false << false
                                << outside;
        QTest::newRow("the instances folder")
            << u"instances"_s << u"."_s << false << false << outside;
        QTest::newRow("name differs in case")
            << u"pack"_s << u"Pack"_s << false << false << outside;
        QTest::newRow("folder is a link")
            << u"Linked"_s << u"Linked"_s << false << false << outside;
    }

    void refusals()
    {
        QFETCH(QString, id);
        QFETCH(QString, folder);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString root = Instances::instancesDir();
        InstanceFixtures::makeOwnInstance(root, u"Pack"_s, "name=x\n");
        InstanceFixtures::makeOwnInstance(environment.path(u"Outside"_s), u"Outside"_s, "name=x\n");
        QVERIFY(QFile::link(root + u"/Pack"_s, root + u"/Linked"_s));
        Paths::defaultGameDir();
        const QByteArray before = InstanceFixtures::treeHash(environment.root());

        Instances::Info record;
        record.id = id;
        record.name = id;
        record.folder = root + u'/' + folder;
        QFETCH(bool, isMain);
        record.isMain = isMain;
        QFETCH(bool, pending);
        record.pending = pending;
        QString error;
        QVERIFY(!Instances::remove(record, &error));
        QTEST(error, "error");
        QCOMPARE(InstanceFixtures::treeHash(environment.root()), before);

        QObject context;
        bool reported = false;
        error.clear();
        QVERIFY(!Instances::removeInBackground(record, &context,
                                               [&](bool, const QString &) { reported = true; },
                                               &error));
        QTEST(error, "error");
        QCoreApplication::processEvents();
        QVERIFY(!reported);
        QCOMPARE(InstanceFixtures::treeHash(environment.root()), before);
    }

    // Deleting a link deletes the link, never what it points to.
    void linksInsideAreRemovedAsLinks()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString folder =
            InstanceFixtures::makeOwnInstance(Instances::instancesDir(), u"Pack"_s, "name=x\n");
        const QString outside = environment.path(u"outside"_s);
        InstanceFixtures::writeFile(outside + u"/worlds/World/level.dat"_s, "precious");
        InstanceFixtures::writeFile(outside + u"/file.txt"_s, "precious");
        QVERIFY(QFile::link(outside + u"/worlds"_s, folder + u"/minecraft/saves"_s));
        QVERIFY(QFile::link(outside + u"/file.txt"_s, folder + u"/minecraft/options.txt"_s));
        QVERIFY(QFile::link(outside + u"/gone"_s, folder + u"/minecraft/broken"_s));
        const QByteArray before = InstanceFixtures::treeHash(outside);

        QVERIFY(Instances::remove(ownRecord(u"Pack"_s)));
        QCOMPARE(ownFoldersLeft(), QStringList());
        QCOMPARE(InstanceFixtures::treeHash(outside), before);
    }
};

QTEST_GUILESS_MAIN(InstanceRemovalTest)
#include "tst_instanceremoval.moc"
