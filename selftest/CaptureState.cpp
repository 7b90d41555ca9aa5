/*
 * Applies each part of the requested look on its own, so a part that is absent, such as an empty
 * skin path, leaves the others unaffected.
 */
#include "selftest/CaptureState.h"

#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/HomePage.h"

#include <QImage>

namespace {

// Spins at or below this leave the skin view turning.
constexpr double spinLeftAlone = -999;

} // namespace

void applyCaptureState(HomeWindow &window, bool running, const QString &subtitle,
                       const QString &skinPng, double spin)
{
    if (window.playButton()) {
        window.playButton()->setRunning(running);
        // The subtitle is assigned directly, so update() asks for the repaint.
        window.playButton()->subtitle = subtitle;
        window.playButton()->update();
    }
    if (!skinPng.isEmpty())
        window.accountsController().applySkin(QImage(skinPng).convertToFormat(QImage::Format_ARGB32), false);
    // The comparison is strict: -999 leaves the view turning, while -998 freezes it at -998.
    if (spin > spinLeftAlone)
        window.homePage()->skinView()->freezeAt(spin);
}
