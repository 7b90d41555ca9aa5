// The console log files of a finished run: both names, their bytes, no secret on disk, and
// no write that escapes the folder or leaves half a file.
#include "FileSizeLimit.h"
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "ui/logic/GameConsoleLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What text mode turns a line feed into on this platform.
QByteArray lineEnd()
{
#ifdef Q_OS_WIN
    return "\r\n";
#else
    return "\n";
#endif
}

} // namespace

class GameConsoleLogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesBothFiles_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("lines") << QStringList{u"one"_s, u"zwei ü"_s}
                               << QByteArray("one" + lineEnd() + "zwei \xc3\xbc" + lineEnd());
        QTest::newRow("nothing printed") << QStringList() << lineEnd();
        QTest::newRow("secret scrubbed")
            << QStringList{u"token=tok-SECRET-1 and tok-SECRET-1"_s}
            << QByteArray("token=<redacted> and <redacted>" + lineEnd());
    }
    void writesBothFiles()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, expected);
        TestEnvironment environment;
        const QString logs = environment.path(u"data/logs"_s);
        environment.writeFile(u"data/logs/game-console.log"_s, "an older run, longer than this");
        QString error;
        QVERIFY(writeGameConsoleLogs(logs, 7, lines, {u"tok-SECRET-1"_s, QString()}, &error));
        QVERIFY(error.isEmpty());
        QCOMPARE(InstanceFixtures::fileContent(logs + u"/game-console.log"_s), expected);
        QCOMPARE(InstanceFixtures::fileContent(logs + u"/game-console-7.log"_s), expected);
        QCOMPARE(QDir(logs).entryList(QDir::Files).size(), 2); // no temporary file left
    }

    // A link planted as the log file is replaced, its target left alone.
    void doesNotWriteThroughALink()
    {
        TestEnvironment environment;
        const QString outside = environment.writeFile(u"outside.txt"_s, "keep");
        const QString logs = environment.path(u"data/logs"_s);
        QVERIFY(QDir().mkpath(logs));
        QVERIFY(QFile::link(outside, logs + u"/game-console.log"_s));
        QVERIFY(writeGameConsoleLogs(logs, 1, {u"line"_s}, {}));
        QCOMPARE(InstanceFixtures::fileContent(outside), QByteArray("keep"));
        QVERIFY(!QFileInfo(logs + u"/game-console.log"_s).isSymLink());
    }

    void refusesAFolderItCannotUse()
    {
        TestEnvironment environment;
        const QString elsewhere = environment.path(u"elsewhere"_s);
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QDir().mkpath(environment.path(u"data"_s)));
        const QString logs = environment.path(u"data/logs"_s);
        QVERIFY(QFile::link(elsewhere, logs));
        QString error;
        QVERIFY(!writeGameConsoleLogs(logs, 1, {u"line"_s}, {}, &error));
        QVERIFY(error.contains(u"logs"_s));
        QVERIFY(QDir(elsewhere).isEmpty());

        // A file where the folder should be.
        const QString blocked = environment.writeFile(u"blocked"_s, "file");
        QVERIFY(!writeGameConsoleLogs(blocked, 1, {u"line"_s}, {}, &error));
        QCOMPARE(InstanceFixtures::fileContent(blocked), QByteArray("file"));
    }

    // Catches a full disk that empties the last run's log while the save reports success.
    void fullDiskKeepsTheOldLog()
    {
        TestEnvironment environment;
        const QString logs = environment.path(u"data/logs"_s);
        const QByteArray before = "the run before\n";
        const QString file = environment.writeFile(u"data/logs/game-console.log"_s, before);
        const std::optional<QByteArray> report = runWithFileSizeLimit(0, [&logs] {
            QString error;
            const bool saved = writeGameConsoleLogs(logs, 2, {u"a line"_s}, {}, &error);
            return saved ? QByteArray("saved") : error.toUtf8();
        });
        QVERIFY(report);
        QVERIFY2(report->contains("game-console.log"), report->constData());
        QCOMPARE(InstanceFixtures::fileContent(file), before);
        QVERIFY(!QFileInfo::exists(logs + u"/game-console-2.log"_s));
    }
};

QTEST_GUILESS_MAIN(GameConsoleLogTest)
#include "tst_gameconsolelog.moc"
