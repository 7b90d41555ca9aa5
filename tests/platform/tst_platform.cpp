#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"
#include "platform/CrossVolumeMove.h"
#include "platform/PartFileName.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace

class PlatformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Platform::pinOsForTesting(std::nullopt); }

    // The game maker's tables are keyed by these exact texts.
    void hostFacts_data()
    {
        QTest::addColumn<Platform::Os>("os");
        QTest::addColumn<QString>("osName");
        QTest::addColumn<QString>("javaExecutable");
        QTest::addColumn<QChar>("separator");
        QTest::newRow("windows") << Platform::Os::Windows << u"windows"_s << u"bin/javaw.exe"_s
                                 << QChar(u';');
        QTest::newRow("linux") << Platform::Os::Linux << u"linux"_s << u"bin/java"_s << QChar(u':');
        QTest::newRow("macos") << Platform::Os::MacOs << u"osx"_s << u"bin/java"_s << QChar(u':');
    }

    void hostFacts()
    {
        QFETCH(Platform::Os, os);
        Platform::pinOsForTesting(os);
        QTEST(Platform::osName(), "osName");
        QTEST(Platform::javaExecutable(), "javaExecutable");
        QTEST(Platform::pathListSeparator(), "separator");
    }

    void unpinnedIsTheBuildHost()
    {
#if defined(Q_OS_LINUX)
        QCOMPARE(Platform::osName(), u"linux"_s);
#endif
        QVERIFY(Platform::totalPhysicalMemory().value_or(0) > 0);
    }

    void atomicWriteCreatesAndReplaces()
    {
        TestEnvironment environment;
        const QString path = environment.path(u"file.json"_s);
        QVERIFY(Platform::writeFileAtomically(path, "first"));
        QCOMPARE(readAll(path), "first");
        QVERIFY(Platform::writeFileAtomically(path, "second, longer"));
        QCOMPARE(readAll(path), "second, longer");
        QVERIFY(Platform::writeFileAtomically(path, {}));
        QCOMPARE(readAll(path), QByteArray());
    }

    void failedAtomicWriteKeepsTheOldFile()
    {
        TestEnvironment environment;
        const QString blocker = environment.writeFile(u"blocker"_s, "a regular file");
        QString error;
        QVERIFY(!Platform::writeFileAtomically(blocker + u"/below.json"_s, "x",
                                               Platform::FileAccess::Default, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(blocker), "a regular file");

        // A folder where the file should be: nothing may be lost inside it.
        environment.writeFile(u"folder/keep.txt"_s, "kept");
        QVERIFY(!Platform::writeFileAtomically(environment.path(u"folder"_s), "x"));
        QCOMPARE(readAll(environment.path(u"folder/keep.txt"_s)), "kept");
    }

    void cacheWriteReplacesWithoutLeftovers()
    {
        TestEnvironment environment;
        const QString path = environment.path(u"cache/icon.png"_s);
        QVERIFY(QDir().mkpath(environment.path(u"cache"_s)));
        QVERIFY(Platform::writeCacheFileAtomically(path, "first"));
        QVERIFY(Platform::writeCacheFileAtomically(path, "second, longer"));
        QCOMPARE(readAll(path), "second, longer");

        environment.writeFile(u"cache/folder/keep.txt"_s, "kept");
        QString error;
        QVERIFY(
            !Platform::writeCacheFileAtomically(environment.path(u"cache/folder"_s), "x", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(environment.path(u"cache/folder/keep.txt"_s)), "kept");
        QCOMPARE(QDir(environment.path(u"cache"_s)).entryList(QDir::Files), {u"icon.png"_s});
    }

    // A full disk once replaced the file with an empty one and reported success: the buffered
    // bytes only failed on their way out inside the commit. A disk that fills up half-way
    // through the write once said "Unknown error": the system's reason is asked for.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<Platform::FileAccess>("access");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("cache"); // written as a cache file, which the access does not touch
        QTest::addColumn<qint64>("room"); // bytes that still fit
        QTest::newRow("small, buffered")
            << Platform::FileAccess::Default << qsizetype(31) << false << qint64(0);
        QTest::newRow("large, written through")
            << Platform::FileAccess::Default << qsizetype(1 << 20) << false << qint64(0);
        QTest::newRow("owner-only")
            << Platform::FileAccess::OwnerOnly << qsizetype(31) << false << qint64(0);
        QTest::newRow("cache file")
            << Platform::FileAccess::Default << qsizetype(31) << true << qint64(0);
        QTest::newRow("small, cut short")
            << Platform::FileAccess::Default << qsizetype(31) << false << qint64(16);
        QTest::newRow("large, cut short")
            << Platform::FileAccess::Default << qsizetype(1 << 20) << false << qint64(4096);
        QTest::newRow("owner-only, cut short")
            << Platform::FileAccess::OwnerOnly << qsizetype(1 << 20) << false << qint64(4096);
        QTest::newRow("cache file, cut short")
            << Platform::FileAccess::Default << qsizetype(31) << true << qint64(16);
        QTest::newRow("large cache file, cut short")
            << Platform::FileAccess::Default << qsizetype(1 << 20) << true << qint64(4096);
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(Platform::FileAccess, access);
        QFETCH(qsizetype, size);
        QFETCH(bool, cache);
        QFETCH(qint64, room);
        TestEnvironment environment;
        const QByteArray old = "{\"old\": \"content\"}\n";
        const QString path = environment.writeFile(u"store.json"_s, old);
        const std::optional<QByteArray> report = runWithFileSizeLimit(room, [&] {
            QString error;
            const QByteArray data(size, 'x');
            const bool written = cache ? Platform::writeCacheFileAtomically(path, data, &error)
                                       : Platform::writeFileAtomically(path, data, access, &error);
            return written ? QByteArray("written") : error.toUtf8();
        });
        QVERIFY(report);
        QCOMPARE(QString::fromUtf8(*report), systemReason(EFBIG));
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(environment.root()).entryList({u"store.json*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"store.json"_s});
    }

    void ownerOnlyFromTheStart()
    {
        TestEnvironment environment;
        const QString path = environment.path(u"secret.json"_s);
        // An existing file readable by everyone must not pass its mode on to the new one.
        environment.writeFile(u"secret.json"_s, "old");
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        QVERIFY(Platform::writeFileAtomically(path, "token", Platform::FileAccess::OwnerOnly));
        struct stat status { };
        QCOMPARE(stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        QCOMPARE(readAll(path), "token");
    }

    // The update's installer waits in such a folder: nobody else may read or plant files in it,
    // and a name someone prepared beforehand (folder or link) is never taken over.
    void ownerOnlyFolderIsNew()
    {
        TestEnvironment environment;
        const QString path = environment.path(u"private"_s);
        QVERIFY(Platform::createOwnerOnlyFolder(path));
        struct stat status { };
        QCOMPARE(lstat(QFile::encodeName(path).constData(), &status), 0);
        QVERIFY(S_ISDIR(status.st_mode));
        QCOMPARE(status.st_mode & 0777, 0700u);

        QString error;
        QVERIFY(!Platform::createOwnerOnlyFolder(path, &error));
        QVERIFY(!error.isEmpty());
        const QString link = environment.path(u"link"_s);
        QVERIFY(QFile::link(environment.root(), link));
        QVERIFY(!Platform::createOwnerOnlyFolder(link));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    // Only Windows has the command interpreter for the update script; elsewhere the hand-over
    // must report failure rather than run the script some other way.
    void updateScriptStartsOnlyOnWindows()
    {
        TestEnvironment environment;
        const QString script = environment.writeFile(u"update.cmd"_s, "@echo off\r\n");
        QVERIFY(!Platform::startUpdateScript(script));
    }

    void replaceFileMovesInOneStep()
    {
        TestEnvironment environment;
        const QString source = environment.writeFile(u"new"_s, "new");
        const QString target = environment.writeFile(u"target"_s, "old");
        QVERIFY(Platform::replaceFile(source, target));
        QCOMPARE(readAll(target), "new");
        QVERIFY(!QFileInfo::exists(source));

        QString error;
        QVERIFY(!Platform::replaceFile(environment.path(u"missing"_s), target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(target), "new");
    }

    // A move never lands on anything already there: rename() alone would replace a file or an
    // empty folder.
    void moveEntryNeverReplaces_data()
    {
        QTest::addColumn<bool>("sourceIsFolder");
        QTest::addColumn<QString>("target"); // "file", "empty folder" or "" for none
        QTest::addColumn<bool>("moved");
        QTest::newRow("file") << false << QString() << true;
        QTest::newRow("folder") << true << QString() << true;
        QTest::newRow("file onto a file") << false << u"file"_s << false;
        QTest::newRow("folder onto an empty folder") << true << u"empty folder"_s << false;
        QTest::newRow("file onto an empty folder") << false << u"empty folder"_s << false;
    }

    void moveEntryNeverReplaces()
    {
        QFETCH(bool, sourceIsFolder);
        QFETCH(QString, target);
        QFETCH(bool, moved);
        TestEnvironment environment;
        const QString source =
            sourceIsFolder ? QFileInfo(environment.writeFile(u"source/inside"_s, "in")).path()
                           : environment.writeFile(u"source"_s, "in");
        const QString destination = environment.path(u"destination"_s);
        if (target == "file"_L1)
            environment.writeFile(u"destination"_s, "kept");
        else if (target == "empty folder"_L1)
            QVERIFY(QDir().mkpath(destination));

        QString error;
        QCOMPARE(Platform::moveEntry(source, destination, &error), moved);
        QCOMPARE(error.isEmpty(), moved);
        QCOMPARE(QFileInfo::exists(source), !moved);
        const QString inside = u"/inside"_s;
        if (moved)
            QCOMPARE(readAll(sourceIsFolder ? destination + inside : destination), "in");
        else if (target == "file"_L1)
            QCOMPARE(readAll(destination), "kept");
        else
            QVERIFY(QDir(destination).isEmpty());
    }

    void moveEntryGivesTheSystemsReason()
    {
        TestEnvironment environment;
        QString error;
        QVERIFY(!Platform::moveEntry(environment.path(u"missing"_s), environment.path(u"target"_s),
                                     &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFileInfo::exists(environment.path(u"target"_s)));
    }

    // Catches a move across volumes that refuses ("Invalid cross-device link"), that leaves a
    // half-written file under the target's name when the copy fails (a full disk), or that
    // loses the source. /dev/shm plays the other volume.
    void moveEntryAcrossVolumes_data()
    {
        QTest::addColumn<QString>("hurdle");
        QTest::addColumn<bool>("moved");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file") << QString() << true << QString();
        QTest::newRow("target taken") << u"taken"_s << false << systemReason(EEXIST);
        QTest::newRow("full disk") << u"full"_s << false << systemReason(EFBIG);
        QTest::newRow("source can't go") << u"locked"_s << false << systemReason(EACCES);
        QTest::newRow("folder") << u"folder"_s << false << systemReason(EXDEV);
    }

    void moveEntryAcrossVolumes()
    {
        QFETCH(QString, hurdle);
        QFETCH(bool, moved);
        QFETCH(QString, reason);
        if (hurdle == "locked"_L1)
            UNPRIVILEGED_OR_RERUN();
        TestEnvironment environment;
        QTemporaryDir other(u"/dev/shm/tst_platform-XXXXXX"_s);
        struct stat here {
        }, there{};
        if (!other.isValid() || ::stat(QFile::encodeName(other.path()).constData(), &there) != 0
            || ::stat(QFile::encodeName(environment.root()).constData(), &here) != 0
            || here.st_dev == there.st_dev)
            QSKIP("needs /dev/shm on another file system than the temporary folder");

        const QByteArray content(64 * 1024, 'j');
        const QString folder = other.filePath(u"mods"_s);
        QVERIFY(QDir().mkpath(folder));
        QString source = folder + u"/sodium.jar"_s;
        if (hurdle == "folder"_L1) {
            source = folder + u"/config"_s;
            QVERIFY(QDir().mkpath(source));
        } else {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
        }
        const QString target = environment.path(u"sodium.jar"_s);
        if (hurdle == "taken"_L1)
            environment.writeFile(u"sodium.jar"_s, "kept");
        if (hurdle == "locked"_L1)
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const auto unlock = qScopeGuard([&folder] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                              | QFileDevice::ExeOwner);
        });

        const auto move = [&] {
            QString error;
            return Platform::moveEntry(source, target, &error) ? QByteArray("moved")
                                                               : error.toUtf8();
        };
        const std::optional<QByteArray> outcome =
            hurdle == "full"_L1 ? runWithFileSizeLimit(4096, move) : move();
        QVERIFY(outcome);
        QCOMPARE(QString::fromUtf8(*outcome), moved ? u"moved"_s : reason);
        if (moved) {
            QCOMPARE(readAll(target), content);
            QVERIFY(!QFileInfo::exists(source));
        } else {
            if (hurdle != "folder"_L1)
                QCOMPARE(readAll(source), content);
            QCOMPARE(QFileInfo::exists(target), hurdle == "taken"_L1);
            if (hurdle == "taken"_L1)
                QCOMPARE(readAll(target), "kept");
        }
        QCOMPARE(
            QDir(environment.root()).entryList({u".halvoran-*"_s}, QDir::AllEntries | QDir::Hidden),
            QStringList());
    }

    // Catches a move by copy that names its half-copy in a form of its own, which a start's
    // clean-up of part files would not know: the copy goes under the name PartFiles makes, so
    // with that name taken by a folder the move stops and leaves everything as it was.
    void moveByCopyWritesUnderThePartFileName()
    {
        TestEnvironment environment;
        const QString source = environment.writeFile(u"from/sodium.jar"_s, "jar");
        const QString target = environment.path(u"sodium.jar"_s);
        PartFiles::pinRandomPartForTesting(0x0123456789abcdefULL);
        const auto unpin = qScopeGuard([] { PartFiles::pinRandomPartForTesting(std::nullopt); });
        const QString part = PartFiles::pathBeside(target);
        QVERIFY(PartFiles::isPartFileName(QFileInfo(part).fileName()));
        QVERIFY(QDir().mkpath(part));

        QString error;
        QVERIFY(!moveFileByCopy(source, target, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(source), "jar");
        QVERIFY(!QFileInfo::exists(target));
        QVERIFY(QFileInfo(part).isDir());
    }

    // Catches a move across volumes that, stopped midway (a second close of the window), leaves
    // its half-copy behind or the source gone: the copy is removed, the source stays whole, and
    // the reason says it was stopped. Stopped before the copy is placed, whenever that is.
    void stoppedMoveByCopyLeavesTheSourceWhole_data()
    {
        QTest::addColumn<int>("stopAtAsk"); // the stop's answer turns to yes at its n-th ask
        QTest::newRow("before it starts") << 1;
        QTest::newRow("midway") << 3;
        QTest::newRow("copied, not yet placed") << 6;
    }

    void stoppedMoveByCopyLeavesTheSourceWhole()
    {
        QFETCH(int, stopAtAsk);
        TestEnvironment environment;
        // Three chunks of the copy, and a bit.
        const QByteArray content(3 * 1024 * 1024 + 17, 'j');
        const QString source = environment.writeFile(u"from/sodium.jar"_s, content);
        const QString target = environment.path(u"to/sodium.jar"_s);
        QVERIFY(QDir().mkpath(environment.path(u"to"_s)));
        int asked = 0;
        const auto stopAsked = [&asked, stopAtAsk] { return ++asked >= stopAtAsk; };

        QString error;
        QVERIFY(!moveFileByCopy(source, target, &error, stopAsked));
        QCOMPARE(error, Platform::moveStoppedReason());
        QCOMPARE(asked, stopAtAsk);
        QCOMPARE(readAll(source), content);
        QCOMPARE(QDir(environment.path(u"to"_s))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        // Not stopped, the same move goes to its end.
        QVERIFY(moveFileByCopy(source, target, &error, [] { return false; }));
        QCOMPARE(readAll(target), content);
        QVERIFY(!QFileInfo::exists(source));
    }

    void fileStampTellsWhatIsThere()
    {
        TestEnvironment environment;
        QCOMPARE(Platform::fileStamp(environment.path(u"missing"_s)), Platform::FileStamp());
        const QString file = environment.writeFile(u"file"_s, "12345");
        const Platform::FileStamp stamp = Platform::fileStamp(file);
        QVERIFY(stamp.exists && stamp.isFile);
        QCOMPARE(stamp.size, 5);
        const qint64 writtenMs = QFileInfo(file).lastModified().toMSecsSinceEpoch();
        QCOMPARE(stamp.modifiedNs / 1000000, writtenMs);
        const Platform::FileStamp folder = Platform::fileStamp(environment.path(QString()));
        QVERIFY(folder.exists && !folder.isFile);
        QCOMPARE(folder.size, 0);
    }

    // Session folders of live launchers are kept by this answer; a dead one's must not be.
    void processRunningFollowsTheProcess()
    {
        QVERIFY(Platform::isProcessRunning(QCoreApplication::applicationPid()));
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {u"-functions"_s});
        QVERIFY(child.waitForStarted());
        const qint64 childId = child.processId();
        QVERIFY(child.waitForFinished());
        QVERIFY(!Platform::isProcessRunning(childId));
        QVERIFY(!Platform::isProcessRunning(0));
        QVERIFY(!Platform::isProcessRunning(-1));
    }

    void openUrlGoesThroughTheHook()
    {
        QList<QUrl> opened;
        Platform::setOpenUrlHook([&](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QVERIFY(Platform::openUrl(QUrl(u"https://example.invalid/sign-in"_s)));
        Platform::setOpenUrlHook({});
        QCOMPARE(opened, QList<QUrl>{QUrl(u"https://example.invalid/sign-in"_s)});
    }
};

QTEST_GUILESS_MAIN(PlatformTest)
#include "tst_platform.moc"
