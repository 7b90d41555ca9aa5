#pragma once

#include <QPixmap>
#include <QPoint>
#include <QString>

class QWidget;

// The ways a tour cuts or assembles a picture from grabs of the live window. Grabs keep the
// screen's device pixel ratio, so a crop is measured in logical pixels and cut in device pixels.
// GUI thread.
namespace ShotGrabs {

// Height of the top bar, logical pixels.
inline constexpr int topBarHeight = 88;

// The whole window, rendered at the screen's device pixel ratio.
QPixmap grabWhole(QWidget &window);

// The top bar of a whole-window grab: full width, topBarHeight logical pixels high.
QPixmap topBarCrop(const QPixmap &windowGrab);

// The part of windowGrab that the child named objectName (anywhere below window) covers,
// clipped to the grab; null when there is no such child.
QPixmap widgetCrop(const QWidget &window, const QPixmap &windowGrab, const QString &objectName);

// The whole content of the scroll area named objectName (anywhere below window), also what is
// scrolled out of view, at device pixel ratio 2 on an opaque #111214 ground; null when there is
// no such scroll area.
QPixmap scrollContentAtRatio2(const QWidget &window, const QString &objectName);

// Popups are frameless top-level windows a window grab does not contain, so they are pasted in.
enum class PopupCanvas {
    OverWindow,  // onto the window picture; what falls outside is lost
    ExtendBelow, // onto a canvas as wide as the window, made taller when the popup reaches lower
};

// Pastes popupGrab at `at` (logical window coordinates) onto windowGrab as canvas says; the
// extended part is filled with the canvas colour.
QPixmap composePopup(const QPixmap &windowGrab, const QPixmap &popupGrab, QPoint at,
                     PopupCanvas canvas);

// Sizes and shows popup, lets it paint for 150 ms, grabs it and window and pastes it at `at`.
// The caller destroys the popup after saving the picture.
QPixmap grabPopupOver(QWidget &window, QWidget &popup, QPoint at, PopupCanvas canvas);

// A dimmed close-up: base under a dark veil with overlay drawn sharp at `at` (logical base
// coordinates); an overlay placed outside base leaves only the veiled base.
QPixmap grabForShot(QWidget *base, QWidget *overlay, QPoint at);

} // namespace ShotGrabs
