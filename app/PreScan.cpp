/*
 * Turns raw arguments into environment variables that later code reads. The display check has to
 * happen before QApplication is constructed, and the mock settings before anything that reads them
 * is started.
 */
#include "app/PreScan.h"

#include "app/CommandLine.h"
#include "app/Road.h"
#include "core/EnvironmentVariables.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool displayReachable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // A non-empty variable counts as a display; whether a server answers is not tried. On the
    // other platforms the answer is always true, so offscreen is never chosen there.
    return !qEnvironmentVariableIsEmpty(EnvironmentVariables::x11Display)
           || !qEnvironmentVariableIsEmpty(EnvironmentVariables::waylandDisplay);
#else
    return true;
#endif
}

} // namespace

namespace PreScan {

void applyMockShots(const QStringList &arguments)
{
    const bool asked = std::any_of(arguments.cbegin(), arguments.cend(), [](const QString &word) {
        // The "=" in the prefix keeps a longer option name that merely begins with --mock-shots
        // from matching.
        return word == u"--mock-shots"_s || word.startsWith(u"--mock-shots="_s);
    });
    if (!asked)
        return;
    qputenv(EnvironmentVariables::mock, "1");
    if (!qEnvironmentVariableIsSet(EnvironmentVariables::mockRamMb))
        qputenv(EnvironmentVariables::mockRamMb, "18432");
    // The tours drive pages that go online; without services redirected to fakes they get a
    // closed loopback port and the fixed offline version lists, never a real service.
    if (!qEnvironmentVariableIsSet(EnvironmentVariables::servicesBase)) {
        qputenv(EnvironmentVariables::servicesBase, "http://127.0.0.1:9");
        qputenv(EnvironmentVariables::mockOffline, "1");
    }
}

bool takesRoadWithoutWindow(const QStringList &arguments)
{
    // A throwaway parser: parse does not end the process, so printing the help or the error is
    // left to the later process call.
    CommandLine commandLine;
    if (!commandLine.parse(arguments))
        return true;
    if (commandLine.isHelpSet())
        return true;
    const Road road = chooseRoad(commandLine);
    return road == Road::SkinCapture || road == Road::InstanceListing || road == Road::ImportOnly;
}

void runWithoutDisplayWhenNeeded(const QStringList &arguments)
{
    if (qEnvironmentVariableIsSet(EnvironmentVariables::qtPlatform) || displayReachable()
        || !takesRoadWithoutWindow(arguments))
        return;
    qputenv(EnvironmentVariables::qtPlatform, "offscreen");
}

} // namespace PreScan
