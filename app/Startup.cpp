#include "app/Startup.h"

#include "app/CommandLine.h"
#include "app/FontDatabaseWarmUp.h"
#include "app/ImportOnly.h"
#include "app/InstanceListing.h"
#include "app/LegacyStartup.h"
#include "app/LogFile.h"
#include "app/PreScan.h"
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

void setUpLook()
{
    QFont font(u"Segoe UI"_s);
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
    QTemporaryFile probe(Paths::dataDir() + u"/.write-check-XXXXXX"_s);
    return probe.open() ? QString() : probe.errorString();
}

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

// The window road taken when no command-line test mode is given: the window shown for the
// player, or the deletion self-test when its variable is set, or a timed screenshot.
int runNormalUse(HomeWindow &window, const CommandLine &commandLine)
{
    enableDarkTitleBar(window);
    if (qEnvironmentVariableIsSet(EnvironmentVariables::deleteTest)) {
        const QString outputDir =
            QString::fromLocal8Bit(qgetenv(EnvironmentVariables::deleteTestOut));
        QTimer::singleShot(0, &window, [&window, outputDir] {
            const QString scenario =
                QString::fromLocal8Bit(qgetenv(EnvironmentVariables::deleteTest));
            QCoreApplication::exit(window.runDeleteInstanceTest(scenario, outputDir));
        });
        return QApplication::exec();
    }
    window.show();
    if (commandLine.isSet(commandLine.captureHome))
        armWindowCapture(window, commandLine.value(commandLine.captureHome));
    return QApplication::exec();
}

int runWindowRoads(const CommandLine &commandLine)
{
    const FontDatabaseWarmUp fonts;
    LegacyStartup::runForWindowRoads(commandLine);
    Updater *updater = createUpdater(qApp);
    HomeWindow window;
    window.setSelfTests(std::make_unique<SelfTests>());
    window.setUpdater(updater);
    if (Settings::checkUpdatesOnStart())
        updater->scheduleStartupCheck();

    if (commandLine.isSet(commandLine.smoke)) {
        QObject::connect(&window, &HomeWindow::smokeFinished, qApp,
                         [](bool ok, const QString &detail) {
                             qInfo("SMOKE %s %s", ok ? "OK" : "FAIL", qPrintable(detail));
                         });
        QTimer::singleShot(0, &window, [&window] { window.runSmoke(true); });
    } else if (commandLine.isSet(commandLine.mockShots)) {
        QTimer::singleShot(0, &window, [&window, &commandLine] {
            QCoreApplication::exit(window.runMockShots(commandLine.value(commandLine.mockShots),
                                                       commandLine.value(commandLine.skin)));
        });
    } else if (commandLine.isSet(commandLine.smokeLaunch)) {
        QTimer::singleShot(0, &window, [&window] { window.runLaunchSmoke(); });
    } else if (commandLine.isSet(commandLine.smokeInstall)) {
        QTimer::singleShot(0, &window, [&window] { window.runInstallSmoke(); });
    } else {
        return runNormalUse(window, commandLine);
    }
    return QApplication::exec();
}

} // namespace

int Startup::run(int argc, char **argv)
{
    installLogFileHandler();
    Platform::setAppUserModelId(u"Halvoran.HalvoranLauncher"_s);
    PreScan::runWithoutDisplayWhenNeeded(rawArguments(argc, argv));
    QApplication application(argc, argv);
    setUpLook();

    CommandLine commandLine;
    PreScan::applyMockShots(QApplication::arguments());
    commandLine.process(application);

    if (commandLine.isSet(commandLine.captureSkin))
        return runSkinCapture(commandLine.value(commandLine.captureSkin),
                              commandLine.value(commandLine.skin));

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
    Settings::load();

    if (commandLine.isSet(commandLine.instancesOnly))
        return InstanceListing::run(commandLine);
    if (commandLine.isSet(commandLine.legacyImportOnly))
        return ImportOnly::run(commandLine);
    return runWindowRoads(commandLine);
}
