/*
 * Takes the process from its raw arguments to an exit code. It prepares logging and the
 * application object, parses the options, chooses a road and branches: the skin capture leaves
 * before a data folder is needed, the listing and the import-only run leave once folder and
 * settings are ready, and the other roads build a HomeWindow and end with the event loop. The
 * order matters: the checks that can refuse a run come before the settings are loaded and before
 * any road that works on stored data.
 */
#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/FontDatabaseWarmUp.h"
#include "app/ImportOnly.h"
#include "app/InstanceListing.h"
#include "app/LegacyStartup.h"
#include "app/LogFile.h"
#include "app/PreScan.h"
#include "app/Road.h"
#include "app/SkinCapture.h"
#include "app/WindowCapture.h"
#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "platform/Platform.h"
#include "selftest/SelfTests.h"
#include "ui/logic/Updater.h"
#include "ui/theme/PngFile.h"
#include "ui/window/HomeWindow.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryFile>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int dataFolderFailedExitCode = 1;
constexpr int needsOwnDataFolderExitCode = 64;

void setUpLook()
{
    QFont font(u"Segoe UI"_s);
    // A size in pixels, unlike one in points, does not change with the system's logical DPI.
    font.setPixelSize(13);
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    QApplication::setStyle(u"Fusion"_s);
    QApplication::setApplicationName(u"Halvoran Launcher"_s);
    QApplication::setOrganizationName(u"Halvoran"_s);
    QApplication::setApplicationVersion(BuiltinSettings::versionText());
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(readPngFile(u":/halvoran/app-icon.png"_s))));
    QGuiApplication::setDesktopFileName(u"net.quennith.HalvoranLauncher"_s);
}

// Why nothing can be written in the data folder, or empty when a file can be made there.
QString dataFolderWriteError()
{
    // Qt replaces the X's with a unique name and deletes the file when probe goes out of scope, so
    // the check leaves nothing behind. Creating a real file also finds a read-only mount, which
    // permission flags may not show.
    QTemporaryFile probe(Paths::dataDir() + u"/.write-check-XXXXXX"_s);
    return probe.open() ? QString() : probe.errorString();
}

// For use before QApplication exists, when QCoreApplication::arguments() is not available yet. The
// program name stays first, as CommandLine::parse expects.
QStringList rawArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

void enableDarkTitleBar(QWidget &window)
{
    window.winId(); // creates the native window the attribute is set on
    Platform::enableDarkTitleBar(window.windowHandle());
}

// The deletion self-test runs in the window's process, shown by the test itself.
void startDeletionTest(HomeWindow &window)
{
    const QString outputDir = QString::fromLocal8Bit(qgetenv(EnvironmentVariables::deleteTestOut));
    // The zero timer fires once the event loop runs; QCoreApplication::exit called before exec
    // would have no effect. The same holds for the timers in runWindowRoad.
    QTimer::singleShot(0, &window, [&window, outputDir] {
        const QString scenario = QString::fromLocal8Bit(qgetenv(EnvironmentVariables::deleteTest));
        QCoreApplication::exit(window.runDeleteInstanceTest(scenario, outputDir));
    });
}

int runWindowRoad(Road road, const CommandLine &commandLine)
{
    // Declared first so that the fonts load during the import and while the window is built; as a
    // local declared before the window it is also destroyed after it.
    const FontDatabaseWarmUp fonts;
    // Done before HomeWindow exists, so the window is built on data that is already imported.
    LegacyStartup::runForWindowRoads(commandLine);
    Updater *updater = createUpdater(qApp);
    HomeWindow window;
    window.setSelfTests(std::make_unique<SelfTests>());
    window.setUpdater(updater);
    if (Settings::checkUpdatesOnStart())
        updater->scheduleStartupCheck();

    switch (road) {
    case Road::Smoke:
        // Connected before the timer starts the run, so its result cannot be missed.
        QObject::connect(&window, &HomeWindow::smokeFinished, qApp,
                         [](bool ok, const QString &detail) {
                             qInfo("SMOKE %s %s", ok ? "OK" : "FAIL", qPrintable(detail));
                         });
        QTimer::singleShot(0, &window, [&window] { window.runSmoke(true); });
        break;
    case Road::MockShots:
        // commandLine may be captured by reference because Startup::run holds it until exec has
        // returned.
        QTimer::singleShot(0, &window, [&window, &commandLine] {
            QCoreApplication::exit(window.runMockShots(commandLine.value(commandLine.mockShots),
                                                       commandLine.value(commandLine.skin)));
        });
        break;
    case Road::SmokeLaunch:
        QTimer::singleShot(0, &window, [&window] { window.runLaunchSmoke(); });
        break;
    case Road::SmokeInstall:
        QTimer::singleShot(0, &window, [&window] { window.runInstallSmoke(); });
        break;
    case Road::DeletionTest:
        enableDarkTitleBar(window);
        startDeletionTest(window);
        break;
    default: // Road::Window; the roads without a window never come here
        enableDarkTitleBar(window);
        // Of these cases only this one shows the window here, and a capture needs it shown before
        // it is armed.
        window.show();
        if (commandLine.isSet(commandLine.captureHome))
            armWindowCapture(window, commandLine.value(commandLine.captureHome));
        break;
    }
    // Returns the code given to QCoreApplication::exit, which is how a test's result becomes the
    // process exit code.
    return QApplication::exec();
}

// The tours and self-tests create and delete instances; on the player's own data folder a
// leftover HALVORAN_DELETE_TEST would delete a real one.
int refuseWithoutOwnDataFolder(Road road)
{
    // Only the two roads of changesTestData arrive here, so what is not the tour is the deletion
    // test, and the message names the variable that asked for it.
    qCritical("TEST_ROAD_REFUSED %s creates and deletes instances: run it on a data folder of "
              "its own with --dir <folder>",
              road == Road::MockShots ? "--mock-shots" : EnvironmentVariables::deleteTest);
    return needsOwnDataFolderExitCode;
}

} // namespace

int Startup::run(int argc, char **argv)
{
    // Comes first so that messages from the steps below reach the log file too.
    installLogFileHandler();
    Platform::setAppUserModelId(u"Halvoran.HalvoranLauncher"_s);
    // Must precede QApplication, whose constructor picks the platform plugin from the environment.
    PreScan::runWithoutDisplayWhenNeeded(rawArguments(argc, argv));
    QApplication application(argc, argv);
    setUpLook();

    CommandLine commandLine;
    PreScan::applyMockShots(QApplication::arguments());
    // Does not return for --help or a bad argument, so the code below works with arguments that
    // parsed.
    commandLine.process(application);

    const Road road = chooseRoad(commandLine);
    // Leaves before the folder checks, so the capture also works where no data folder can be
    // created.
    if (road == Road::SkinCapture)
        return runSkinCapture(commandLine.value(commandLine.captureSkin),
                              commandLine.value(commandLine.skin));
    // Tests the value rather than isSet, so an empty --dir= counts as missing: "--mock-shots out"
    // without a folder ends with 64.
    if (changesTestData(road) && commandLine.value(commandLine.dir).isEmpty())
        return refuseWithoutOwnDataFolder(road);

    if (!Paths::setDataDir(commandLine.value(commandLine.dir))) {
        // Every store would write into a place that is not there.
        qCritical("DATA_DIR_FAILED %s is not a folder and cannot be created",
                  qPrintable(Paths::dataDir()));
        return dataFolderFailedExitCode;
    }
    // Said first: otherwise the first store write fails somewhere in the middle of a road.
    if (const QString error = dataFolderWriteError(); !error.isEmpty()) {
        qCritical("DATA_DIR_READ_ONLY %s cannot be written: %s", qPrintable(Paths::dataDir()),
                  qPrintable(error));
        return dataFolderFailedExitCode;
    }
    Instances::setLegacyDir(commandLine.value(commandLine.legacyDir));
    // Loaded only when the data folder is set and has passed the write check; runWindowRoad relies
    // on it when it asks about the update check.
    Settings::load();

    if (road == Road::InstanceListing)
        return InstanceListing::run(commandLine);
    if (road == Road::ImportOnly)
        return ImportOnly::run(commandLine);
    return runWindowRoad(road, commandLine);
}
