// Start-up as a player or a script meets it: the launcher is run as its own process.
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

class StartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpListsTheOptionsInOrder()
    {
        TestEnvironment environment;
        const LauncherRun run = runLauncher(environment, {u"--help"_s});
        QCOMPARE(run.exitCode, 0);
        const QString help = QString::fromLocal8Bit(run.standardOutput);
        qsizetype at = help.indexOf(u"--help"_s);
        QVERIFY(at >= 0);
        for (const char *option :
             {"--dir <path>", "--smoke ", "--capture-home <path>", "--smoke-install",
              "--capture-skin <prefix>", "--skin <png>", "--smoke-launch", "--mock-shots <dir>",
              "--legacy-dir <path>", "--legacy-import-only", "--no-legacy-import",
              "--instances-only"}) {
            const qsizetype next = help.indexOf(QString::fromLatin1(option), at);
            QVERIFY2(next > at, option);
            at = next;
        }
        QVERIFY(!help.contains(u"--version"_s));
    }

    void parseErrorsExitWithOne_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s};
        QTest::newRow("missing value") << QStringList{u"--dir"_s};
    }

    void parseErrorsExitWithOne()
    {
        QFETCH(QStringList, arguments);
        TestEnvironment environment;
        const LauncherRun run = runLauncher(environment, arguments);
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!QFileInfo::exists(environment.appDataDir() + u"/HalvoranLauncher"_s));
    }

    // The first road whose option is given runs, whatever the order on the command line.
    void roadPrecedence_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("linePrefix");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("smoke before mock-shots")
            << QStringList{u"--mock-shots"_s, u"shots"_s, u"--smoke"_s} << u"SMOKE FAIL"_s << 2;
        QTest::newRow("mock-shots before smoke-launch")
            << QStringList{u"--smoke-launch"_s, u"--mock-shots=shots"_s} << u"MOCK_SHOTS FAIL"_s
            << 7;
        QTest::newRow("smoke-launch before smoke-install")
            << QStringList{u"--smoke-install"_s, u"--smoke-launch"_s} << u"LAUNCH_SMOKE FAIL"_s
            << 6;
        QTest::newRow("smoke-install")
            << QStringList{u"--smoke-install"_s} << u"INSTALL_SMOKE FAIL"_s << 5;
    }

    void roadPrecedence()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, linePrefix);
        TestEnvironment environment;
        const LauncherRun run =
            runLauncher(environment, QStringList{u"--dir"_s, environment.dataDir()} + arguments);
        QTEST(run.exitCode, "exitCode");
        QCOMPARE(run.lines.filter(QRegularExpression(u"^[A-Z_]+ (OK|FAIL)"_s)).size(), 1);
        QVERIFY2(!run.lines.filter(linePrefix).isEmpty(), qPrintable(run.lines.join(u'\n')));
    }

    void dataFolderUnderAppData()
    {
        TestEnvironment environment;
        environment.set("HALVORAN_DELETE_TEST", "none");
        const LauncherRun run = runLauncher(environment, {});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(QFileInfo(environment.appDataDir() + u"/HalvoranLauncher"_s).isDir());
    }

    void captureHome_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("delayMs");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("word");
        QTest::newRow("saved") << u"home.png"_s << u"100"_s << 0 << u"OK"_s;
        QTest::newRow("missing folder") << u"missing/home.png"_s << u"0"_s << 4 << u"FAIL"_s;
    }

    void captureHome()
    {
        QFETCH(QString, target);
        QFETCH(QString, delayMs);
        QFETCH(QString, word);
        TestEnvironment environment;
        const QString path = environment.path(target);
        const LauncherRun run =
            runLauncher(environment, {u"--dir"_s, environment.dataDir(), u"--capture-home"_s, path},
                        {{u"HALVORAN_CAPTURE_DELAY_MS"_s, delayMs}});
        QTEST(run.exitCode, "exitCode");
        QVERIFY2(run.lines.contains(u"CAPTURE "_s + word + u' ' + path),
                 qPrintable(run.lines.join(u'\n')));
        QCOMPARE(!QImage(path).isNull(), word == "OK"_L1);
    }

    void deletionTestWinsOverCaptureHome()
    {
        TestEnvironment environment;
        const QString target = environment.path(u"home.png"_s);
        const LauncherRun run = runLauncher(
            environment, {u"--dir"_s, environment.dataDir(), u"--capture-home"_s, target},
            {{u"HALVORAN_DELETE_TEST"_s, u"basic"_s}, {u"HALVORAN_CAPTURE_DELAY_MS"_s, u"1"_s}});
        QCOMPARE(run.exitCode, 1);
        QVERIFY(!run.lines.filter(u"DELETE_TEST FAIL"_s).isEmpty());
        QVERIFY(!QFileInfo::exists(target));
    }

    // A log file that cannot be opened changes nothing a user could see.
    void unopenableLogFileChangesNothing()
    {
        TestEnvironment environment;
        const QString blocker = environment.writeFile(u"blocker"_s, "file");
        const LauncherRun run =
            runLauncher(environment, {u"--dir"_s, environment.dataDir(), u"--smoke"_s},
                        {{u"HALVORAN_LOG_FILE"_s, blocker + u"/launcher.log"_s}});
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.standardError.contains("SMOKE FAIL"));
    }
};

QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
