// Per-run natives copies: the copy itself, and the start-up clean-up that must never take the
// natives of a game that another launcher still runs.
#include "ServiceWorld.h"
#include "TestEnvironment.h"
#include "core/Paths.h"
#include "launch/GameLauncher.h"
#include "launch/NativesSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The id of a process that has ended.
qint64 endedProcessId()
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"-functions"_s});
    if (!child.waitForStarted())
        qFatal("cannot start a child process");
    const qint64 id = child.processId();
    child.waitForFinished();
    return id;
}

// Stands in for another launcher that is still running.
void startSleeper(QProcess &sleeper)
{
    sleeper.start(u"/bin/sh"_s, {u"-c"_s, u"sleep 60"_s});
    if (!sleeper.waitForStarted())
        qFatal("cannot start a child process");
}

} // namespace

class NativesSessionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void copiesFilesAndFoldersButNotHiddenOnes()
    {
        TestEnvironment environment;
        environment.writeFile(u"source/liblwjgl.so"_s, "lwjgl");
        environment.writeFile(u"source/linux/x64/org/lwjgl/libglfw.so"_s, "glfw");
        environment.writeFile(u"source/.hidden"_s, "hidden");
        environment.writeFile(u"target/liblwjgl.so"_s, "kept");

        copyDirectoryRecursively(environment.path(u"source"_s), environment.path(u"target"_s));
        QCOMPARE(filesBelow(environment.path(u"target"_s)),
                 (QStringList{u"liblwjgl.so"_s, u"linux/x64/org/lwjgl/libglfw.so"_s}));
        QCOMPARE(readAll(environment.path(u"target/liblwjgl.so"_s)), "kept");
        QCOMPARE(readAll(environment.path(u"target/linux/x64/org/lwjgl/libglfw.so"_s)), "glfw");
    }

    void missingSourceGivesAnEmptyFolder()
    {
        TestEnvironment environment;
        copyDirectoryRecursively(environment.path(u"missing"_s), environment.path(u"a/b"_s));
        QVERIFY(QFileInfo(environment.path(u"a/b"_s)).isDir());
        QVERIFY(filesBelow(environment.path(u"a/b"_s)).isEmpty());
    }

    // Starting a second launcher must not delete the natives of a game the first one runs.
    void cleanupKeepsFoldersOfRunningProcesses()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString natives = Paths::nativesDir();
        QProcess otherLauncher;
        startSleeper(otherLauncher);
        const QString live = u"1.21.11.sess%1-2"_s.arg(otherLauncher.processId());
        const QString dead = u"1.21.11.sess%1-1"_s.arg(endedProcessId());
        const QString ownEarlier = u"1.21.11.sess%1-1"_s.arg(QCoreApplication::applicationPid());
        for (const QString &folder : {u"1.21.11"_s, live, dead, ownEarlier, u"1.21.11.sessjunk"_s,
                                      u"1.20.1-fabric-0.14.22.sess0-1"_s})
            environment.writeFile(u"data/natives/"_s + folder + u"/lwjgl.so"_s, "so");
        QCOMPARE(sessionNativesPath(u"1.21.11"_s, live.mid(12)), natives + u'/' + live);

        GameLauncher::cleanupStaleSessions();
        QStringList remaining = QDir(natives).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        remaining.sort();
        QCOMPARE(remaining, (QStringList{u"1.21.11"_s, live}));
        QCOMPARE(filesBelow(natives + u'/' + live), QStringList{u"lwjgl.so"_s});
        otherLauncher.kill();
        otherLauncher.waitForFinished();
    }

    // Catches the clean-up emptying a player's folder that a link of a stale session's name
    // leads to: the link goes as a link.
    void cleanupRemovesALinkAsALink()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString natives = Paths::nativesDir();
        environment.writeFile(u"mine/world/level.dat"_s, "precious");
        const QString stale = u"1.21.11.sess%1-1"_s.arg(endedProcessId());
        QVERIFY(QDir().mkpath(natives));
        QVERIFY(QFile::link(environment.path(u"mine"_s), natives + u'/' + stale));

        GameLauncher::cleanupStaleSessions();
        QVERIFY(!QFileInfo(natives + u'/' + stale).isSymLink());
        QCOMPARE(readAll(environment.path(u"mine/world/level.dat"_s)), "precious");
    }
};

QTEST_GUILESS_MAIN(NativesSessionTest)
#include "tst_nativessession.moc"
