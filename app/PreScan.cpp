#include "app/PreScan.h"

#include "app/CommandLine.h"

using namespace Qt::StringLiterals;

namespace {

bool displayReachable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return !qEnvironmentVariableIsEmpty("DISPLAY")
           || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return true;
#endif
}

} // namespace

namespace PreScan {

void applyMockShots(const QStringList &arguments)
{
    if (!arguments.contains(u"--mock-shots"_s))
        return;
    qputenv("HALVORAN_MOCK", "1");
    if (!qEnvironmentVariableIsSet("HALVORAN_MOCK_RAM_MB"))
        qputenv("HALVORAN_MOCK_RAM_MB", "18432");
}

bool takesRoadWithoutWindow(const QStringList &arguments)
{
    CommandLine commandLine;
    if (!commandLine.parse(arguments))
        return true;
    return commandLine.isHelpSet() || commandLine.isSet(commandLine.captureSkin)
           || commandLine.isSet(commandLine.instancesOnly)
           || commandLine.isSet(commandLine.legacyImportOnly);
}

void runWithoutDisplayWhenNeeded(const QStringList &arguments)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || displayReachable()
        || !takesRoadWithoutWindow(arguments))
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace PreScan
