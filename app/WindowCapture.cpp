/*
 * Schedules the screenshot with single-shot timers: an optional state preset first, then the grab,
 * which also ends the event loop. Both timers are armed in the same call, so the distance between
 * them follows from the delay alone. The window must outlive neither timer, since it is their
 * context object and its destruction cancels them.
 */
#include "app/WindowCapture.h"

#include "core/EnvironmentVariables.h"
#include "ui/widgets/FirstFrame.h"
#include "ui/window/HomeWindow.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int defaultDelayMs = 900;
// A state preset lands this long before the screenshot, so the window can repaint.
constexpr int presetLeadMs = 300;
constexpr double skinViewLeftAlone = -1000;

int captureDelayMs()
{
    // An unset or non-numeric variable reads as 0 and so gets the default, as a negative one does.
    const int delay = qEnvironmentVariableIntValue(EnvironmentVariables::captureDelayMs);
    return delay > 0 ? delay : defaultDelayMs;
}

void armStatePreset(HomeWindow &window, int delayMs)
{
    const bool running = qgetenv(EnvironmentVariables::capturePlay) == "running";
    const QString subtitle = qEnvironmentVariable(EnvironmentVariables::captureSubtitle);
    const QString skinPng = qEnvironmentVariable(EnvironmentVariables::captureSkin);
    // A spin that is set but not a number becomes 0, which differs from leaving the view alone.
    const double spin = qEnvironmentVariableIsSet(EnvironmentVariables::captureSpin)
                            ? qgetenv(EnvironmentVariables::captureSpin).toDouble()
                            : skinViewLeftAlone;
    // With the default delay of 900 the preset fires at 600. With a delay of 200, max gives 300
    // and the preset fires at 0, so the timer never gets a negative interval.
    QTimer::singleShot(std::max(delayMs, presetLeadMs) - presetLeadMs, &window,
                       [&window, running, subtitle, skinPng, spin] {
                           window.debugCaptureState(running, subtitle, skinPng, spin);
                       });
}

} // namespace

void armWindowCapture(HomeWindow &window, const QString &targetPath)
{
    // Start-up timing reads this line: the moment the player would first see the window.
    afterFirstFrame(window.centralWidget(), [] { qInfo("FIRST_FRAME"); });
    const int delayMs = captureDelayMs();
    // A subtitle or spin alone arms no preset; it takes effect only together with one of these two
    // variables.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::capturePlay)
        || qEnvironmentVariableIsSet(EnvironmentVariables::captureSkin))
        armStatePreset(window, delayMs);
    QTimer::singleShot(delayMs, &window, [&window, targetPath] {
        // grab paints the widget into a pixmap instead of reading the screen, so windows lying
        // over it do not show.
        const bool saved = window.grab().save(targetPath, "PNG");
        qInfo("CAPTURE %s %s", saved ? "OK" : "FAIL", qPrintable(targetPath));
        QCoreApplication::exit(saved ? 0 : 4);
    });
}
