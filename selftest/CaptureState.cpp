// The home page's look for a window capture, set just before the grab.
#include "ui/window/HomeWindow.h"

#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"

#include <QImage>

namespace {

// Spins at or below this leave the skin view turning.
constexpr double spinLeftAlone = -999;

} // namespace

void HomeWindow::debugCaptureState(bool running, QString subtitle, QString skinPng, double spin)
{
    if (playButton) {
        playButton->setRunning(running);
        playButton->subtitle = subtitle;
        playButton->update();
    }
    if (!skinPng.isEmpty())
        applySkinImage(QImage(skinPng).convertToFormat(QImage::Format_ARGB32), false);
    if (spin > spinLeftAlone && skinView)
        skinView->freezeAt(spin);
}
