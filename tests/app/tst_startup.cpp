// Start-up as a player or a script meets it: the launcher is run as its own process.
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"
#include "Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The screenshot tours cut down to their one-picture variant with the shortest wait.
const QHash<QString, QString> quickestTour{{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s},
                                           {u"HALVORAN_MOCK_INSTALLED_ONLY"_s, u"1"_s},
                                           {u"HALVORAN_MOCK_NET_MS"_s, u"1"_s}};

} // namespace

// Each slot works in its own TestEnvironment and judges the launcher from outside, by exit code,
// printed lines and files on disk. Most of the tables pin down which road wins when several are
// asked for, and what must not have been touched when a run is turned away.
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
        // The search starts at --help and moves forward from one hit to the next, so the loop
        // below proves the order as well as the presence of the options.
        qsizetype at = help.indexOf(u"--help"_s);
        QVERIFY(at >= 0);
        // The trailing space in "--smoke " keeps it from matching --smoke-install or
        // --smoke-launch.
        for (const char *option :
             {"--dir <path>", "--smoke ", "--capture-home <path>", "--smoke-install",
              "--capture-skin <prefix>", "--skin <png>", "--smoke-launch", "--mock-shots <dir>",
              "--legacy-dir <path>", "--legacy-import-only", "--no-legacy-import",
              "--instances-only"}) {
            // A missing option gives -1, and one listed too early is not found from here on
            // either. Both fail the check for next > at.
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
        // A mistyped command line must stop before the default data folder is laid out.
        QVERIFY(!QFileInfo::exists(environment.appDataDir() + u"/HalvoranLauncher"_s));
    }

    // The first road whose option is given runs, whatever the order on the command line.
    void roadPrecedence_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("linePrefix");
        QTest::addColumn<int>("exitCode");
        // The arguments stand in the reverse of the expected order, so taking the first one on the
        // command line would run the tour and fail the row.
        QTest::newRow("smoke before mock-shots")
            << QStringList{u"--mock-shots"_s, u"shots"_s, u"--smoke"_s} << u"SMOKE FAIL"_s << 2;
        QTest::newRow("mock-shots before smoke-launch")
            << QStringList{u"--smoke-launch"_s, u"--mock-shots"_s, u"shots"_s} << u"MOCK OK"_s
            << 0;
        QTest::newRow("smoke-launch before smoke-install")
            << QStringList{u"--smoke-install"_s, u"--smoke-launch"_s} << u"LAUNCH_SMOKE FAIL"_s
            << 5;
        QTest::newRow("smoke-install")
            << QStringList{u"--smoke-install"_s} << u"INSTALL_SMOKE FAIL"_s << 5;
    }

    void roadPrecedence()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, linePrefix);
        TestEnvironment environment;
        // --dir is needed because --mock-shots is refused without a data folder of its own, as
        // dataChangingRoadsNeedTheirOwnDataFolder() checks.
        const LauncherRun run =
            runLauncher(environment, QStringList{u"--dir"_s, environment.dataDir()} + arguments,
                        quickestTour);
        QTEST(run.exitCode, "exitCode");
        // Exactly one result line shows that a single road ran and the other option did not start
        // a second one.
        QCOMPARE(run.lines.filter(QRegularExpression(u"^[A-Z_]+ (OK|FAIL)"_s)).size(), 1);
        // filter() looks for the text anywhere in a line, so "SMOKE FAIL" would also match
        // "LAUNCH_SMOKE FAIL". The exit code checked above tells them apart: 2 for --smoke, 5 for
        // the other two.
        QVERIFY2(!run.lines.filter(linePrefix).isEmpty(), qPrintable(run.lines.join(u'\n')));
    }

    // The listing road comes before the import-only road, whatever their order.
    void listingWinsOverImportOnly_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("listing first")
            << QStringList{u"--instances-only"_s, u"--legacy-import-only"_s};
        QTest::newRow("import first")
            << QStringList{u"--legacy-import-only"_s, u"--instances-only"_s};
    }

    void listingWinsOverImportOnly()
    {
        QFETCH(QStringList, arguments);
        TestEnvironment environment;
        const LauncherRun run =
            runLauncher(environment, QStringList{u"--dir"_s, environment.dataDir()} + arguments);
        QCOMPARE(run.exitCode, 0);
        // The listing showing the halvoran instance proves that this road ran, while the absence
        // of LEGACY_IMPORT lines below proves that the import-only road did not.
        QCOMPARE(run.lines.filter(QRegularExpression(u"^INSTANCE id=halvoran "_s)).size(), 1);
        QVERIFY2(run.lines.filter(QRegularExpression(u"^LEGACY_IMPORT "_s)).isEmpty(),
                 qPrintable(run.lines.join(u'\n')));
    }

    // A data folder that is a file, or cannot be made, would have every store write into a
    // place that is not there.
    void unusableDataFolderExitsWithOne_data()
    {
        QTest::addColumn<QString>("dir"); // relative to the test's root
        QTest::newRow("a file") << u"blocker"_s;
        QTest::newRow("below a file") << u"blocker/data"_s;
    }

    void unusableDataFolderExitsWithOne()
    {
        QFETCH(QString, dir);
        TestEnvironment environment;
        const QString blocker = environment.writeFile(u"blocker"_s, "a file");
        // One road without a window and one with a window, since both have to meet the same check
        // of the data folder before doing any work.
        for (const QStringList &road :
             {QStringList{u"--instances-only"_s}, QStringList{u"--smoke"_s}}) {
            const LauncherRun run =
                runLauncher(environment, QStringList{u"--dir"_s, environment.path(dir)} + road);
            QCOMPARE(run.exitCode, 1);
            QCOMPARE(run.lines.filter(u"DATA_DIR_FAILED"_s),
                     QStringList{u"DATA_DIR_FAILED "_s + environment.path(dir)
                                 + u" is not a folder and cannot be created"_s});
        }
        // The file in the way must be left alone, not replaced by a folder.
        QCOMPARE(InstanceFixtures::fileContent(blocker), QByteArray("a file"));
    }

    // Catches a read-only data folder left to fail in the middle of a road (an import that
    // loses its accounts, a settings write that vanishes): it is named before anything runs.
    void readOnlyDataFolderIsNamedFirst()
    {
        // Permission bits do not hold back root, so the read-only folder below tests something
        // only for an ordinary user.
        UNPRIVILEGED_OR_RERUN();
        TestEnvironment environment;
        const QString data = environment.dataDir();
        QVERIFY(QDir().mkpath(data));
        // Read and execute let the launcher enter and list the folder, but without the write bit
        // it cannot create anything in it.
        QVERIFY(QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const LauncherRun run =
            runLauncher(environment, QStringList{u"--dir"_s, data, u"--instances-only"_s});
        // The write bit is given back before the checks, because a failing QCOMPARE returns at
        // once and would leave the folder read-only.
        QFile::setPermissions(data, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                        | QFileDevice::ExeOwner);
        QCOMPARE(run.exitCode, 1);
        const QStringList lines = run.lines.filter(u"DATA_DIR_"_s);
        QCOMPARE(lines.size(), 1);
        // Only the beginning is compared. The reason printed after the colon is left open.
        QVERIFY2(lines.first().startsWith(u"DATA_DIR_READ_ONLY "_s + data
                                          + u" cannot be written: "_s),
                 qPrintable(lines.first()));
        // No instance may be listed: the folder has to be refused before the road starts.
        QVERIFY(run.lines.filter(u"INSTANCE "_s).isEmpty());
    }

    // The roads that show no window run where there is no display and no platform is chosen.
    void roadsWithoutWindowNeedNoDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("help") << QStringList{u"--help"_s} << 0;
        // An error in the command line must still give its own exit code of 1 here, not fail over
        // the missing display.
        QTest::newRow("parse error") << QStringList{u"--bogus"_s} << 1;
        QTest::newRow("listing") << QStringList{u"--instances-only"_s} << 0;
        QTest::newRow("import only") << QStringList{u"--legacy-import-only"_s} << 0;
        QTest::newRow("skin capture") << QStringList{u"--capture-skin"_s, u"skin"_s} << 0;
    }

    void roadsWithoutWindowNeedNoDisplay()
    {
        QFETCH(QStringList, arguments);
        TestEnvironment environment;
        // A null string asks for the variable to be left out of the launcher's environment, so
        // settings of the shell running the tests cannot supply a display.
        const QString noValue;
        const LauncherRun run =
            runLauncher(environment, QStringList{u"--dir"_s, environment.dataDir()} + arguments,
                        {{u"QT_QPA_PLATFORM"_s, noValue},
                         {u"DISPLAY"_s, noValue},
                         {u"WAYLAND_DISPLAY"_s, noValue}});
        // Checked before the exit code, which says nothing about a process that did not finish.
        // The standard error is shown because a platform failure would be explained there.
        QVERIFY2(run.finished, run.standardError.constData());
        QTEST(run.exitCode, "exitCode");
        // The prefix "skin" is relative, so the picture is looked for in the environment's root.
        // One angle is enough here; tst_skincapture.cpp covers the rest.
        if (arguments.constFirst() == "--capture-skin"_L1)
            QCOMPARE(QImage(environment.path(u"skin-216.png"_s)).size(), QSize(600, 840));
    }

    void dataFolderUnderAppData()
    {
        TestEnvironment environment;
        const LauncherRun run = runLauncher(environment, {u"--instances-only"_s});
        QCOMPARE(run.exitCode, 0);
        // Without --dir, the launcher has to create its folder below the application data folder.
        // The refusal tests look at the same path to show that nothing was created.
        QVERIFY(QFileInfo(environment.appDataDir() + u"/HalvoranLauncher"_s).isDir());
    }

    // Catches a tour or self-test let loose on the player's own data folder, where it would
    // create and delete instances (a leftover HALVORAN_DELETE_TEST would delete a real one).
    void dataChangingRoadsNeedTheirOwnDataFolder_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("deleteTest"); // empty: unset
        QTest::addColumn<QString>("refusedRoad"); // empty: not refused
        QTest::newRow("mock-shots") << QStringList{u"--mock-shots"_s, u"shots"_s} << QString()
                                    << u"--mock-shots"_s;
        QTest::newRow("mock-shots with an equals sign")
            << QStringList{u"--mock-shots=shots"_s} << QString() << u"--mock-shots"_s;
        QTest::newRow("deletion test") << QStringList() << u"selected"_s
                                       << u"HALVORAN_DELETE_TEST"_s;
        // An empty value for --dir must count as no folder given. Otherwise the tour would run on
        // the default data folder.
        QTest::newRow("empty data folder value")
            << QStringList{u"--dir"_s, QString(), u"--mock-shots"_s, u"shots"_s} << QString()
            << u"--mock-shots"_s;
        // The listing road is chosen before the deletion test is considered, so the leftover
        // variable neither refuses the run nor deletes anything.
        QTest::newRow("a road before it wins") << QStringList{u"--instances-only"_s}
                                               << u"selected"_s << QString();
    }

    void dataChangingRoadsNeedTheirOwnDataFolder()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, deleteTest);
        QFETCH(QString, refusedRoad);
        TestEnvironment environment;
        const QString noValue;
        // The variable is named in every row. Where the row leaves it empty, the null string
        // unsets it, so a value from the outer shell cannot change the result.
        const LauncherRun run =
            runLauncher(environment, arguments,
                        {{u"HALVORAN_DELETE_TEST"_s, deleteTest.isEmpty() ? noValue : deleteTest}});
        const QStringList refusals = run.lines.filter(u"TEST_ROAD_REFUSED"_s);
        // The row without a refusal ends here with exit code 0. The checks below apply to refused
        // runs.
        if (refusedRoad.isEmpty()) {
            QCOMPARE(run.exitCode, 0);
            QVERIFY(refusals.isEmpty());
            return;
        }
        QCOMPARE(run.exitCode, 64);
        QCOMPARE(refusals,
                 QStringList{u"TEST_ROAD_REFUSED "_s + refusedRoad
                             + u" creates and deletes instances: run it on a data folder of its "
                               u"own with --dir <folder>"_s});
        // The refusal must come before any folder is made, be it the default data folder or the
        // output folder for the pictures.
        QVERIFY(!QFileInfo::exists(environment.appDataDir() + u"/HalvoranLauncher"_s));
        QVERIFY(!QFileInfo::exists(environment.path(u"shots"_s)));
    }

    void captureHome_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("delayMs");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("word");
        // Long enough for the first frame to come before the screenshot.
        QTest::newRow("saved") << u"home.png"_s << u"1500"_s << 0 << u"OK"_s;
        // The screenshot cannot be saved into a folder that does not exist, so no delay is needed.
        // Exit code 4 and the FAIL line are expected, and no picture may be found afterwards.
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
        const QImage picture(path);
        // The printed word and the file must agree: OK needs a readable picture, FAIL needs none.
        QCOMPARE(!picture.isNull(), word == "OK"_L1);
        if (!picture.isNull()) {
            QCOMPARE(picture.size(), QSize(1180, 740));
            // The start-up benchmark times the launcher by this line.
            const qsizetype firstFrame = run.lines.indexOf(u"FIRST_FRAME"_s);
            // indexOf gives -1 for a missing line, and -1 would pass the order check below, so
            // presence is checked first.
            QVERIFY(firstFrame >= 0);
            QVERIFY(firstFrame < run.lines.indexOf(u"CAPTURE OK "_s + path));
        }
    }

    void deletionTestWinsOverCaptureHome()
    {
        TestEnvironment environment;
        const QString target = environment.path(u"home.png"_s);
        // Both roads are asked for at once, one by a variable and the other by an option. The
        // short delay would let a capture that started by mistake save its picture quickly.
        const LauncherRun run = runLauncher(
            environment, {u"--dir"_s, environment.dataDir(), u"--capture-home"_s, target},
            {{u"HALVORAN_DELETE_TEST"_s, u"basic"_s}, {u"HALVORAN_CAPTURE_DELAY_MS"_s, u"1"_s}});
        QCOMPARE(run.exitCode, 1);
        // "basic" is not a known scenario, so the deletion test stops with this message. That is
        // enough to show which road was taken, and the missing picture shows that the capture did
        // not run.
        QVERIFY(run.lines.contains(u"DELTEST FAIL unknown scenario basic"_s));
        QVERIFY(!QFileInfo::exists(target));
    }

    // A log file that cannot be opened changes nothing a user could see.
    void unopenableLogFileChangesNothing()
    {
        TestEnvironment environment;
        // A path below a regular file cannot be opened, whichever user runs the test, so no
        // permission bits are needed to provoke the failure.
        const QString blocker = environment.writeFile(u"blocker"_s, "file");
        const LauncherRun run =
            runLauncher(environment, {u"--dir"_s, environment.dataDir(), u"--smoke"_s},
                        {{u"HALVORAN_LOG_FILE"_s, blocker + u"/launcher.log"_s}});
        // Exit code 2 is what roadPrecedence() expects from --smoke as well, so the log file has
        // not altered the outcome. The message must still reach standard error.
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.standardError.contains("SMOKE FAIL"));
    }
};

// The test process needs no display of its own: windows belong to the launcher it starts, and
// QImage can read pictures without a GUI application object.
QTEST_GUILESS_MAIN(StartupTest)
#include "tst_startup.moc"
