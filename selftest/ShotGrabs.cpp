/*
 * Renders live widgets into pixmaps and then cuts or layers them, without touching the disk. Both
 * compositions start from grabWhole() pictures and paint on a result that carries the grab's pixel
 * ratio, so the painter takes logical coordinates throughout. Nothing is remembered between calls,
 * but grabPopupOver() shows the popup and runs the event loop before it grabs.
 */
#include "selftest/ShotGrabs.h"

#include "selftest/EventLoopWait.h"

#include <QColor>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace ShotGrabs {

namespace {

const QColor canvasColor(0x12, 0x13, 0x17);
const QColor scrollContentGround(0x11, 0x12, 0x14);
const QColor veilColor(0, 0, 0, 110);
constexpr int popupSettleMs = 150;

// A pixmap of logicalSize at ratio, filled with the canvas colour.
QPixmap blankCanvas(QSize logicalSize, qreal ratio)
{
    QPixmap canvas(logicalSize * ratio);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(canvasColor);
    return canvas;
}

QSize logicalSize(const QPixmap &pixmap)
{
    // Undoes the pixel ratio: a 2560x1600 grab at ratio 2 is 1280x800 logical pixels.
    return (QSizeF(pixmap.size()) / pixmap.devicePixelRatio()).toSize();
}

} // namespace

QPixmap grabWhole(QWidget &window)
{
    return window.grab(window.rect());
}

QPixmap topBarCrop(const QPixmap &windowGrab)
{
    const qreal ratio = windowGrab.devicePixelRatio();
    // At ratio 1.5 the bar is 88 * 1.5 = 132 device pixels high; setting the ratio on the crop
    // makes it count as 88 logical pixels again.
    const int height = static_cast<int>(topBarHeight * ratio);
    QPixmap crop = windowGrab.copy(0, 0, windowGrab.width(), height);
    crop.setDevicePixelRatio(ratio);
    return crop;
}

QPixmap widgetCrop(const QWidget &window, const QPixmap &windowGrab, const QString &objectName)
{
    const QWidget *child = window.findChild<QWidget *>(objectName);
    if (!child)
        return {};
    const qreal ratio = window.devicePixelRatioF();
    // mapTo() adds up the offsets of all parents in between, so a deeply nested child still gets
    // window coordinates.
    const QPoint topLeft = child->mapTo(&window, QPoint(0, 0));
    const QRect area(static_cast<int>(topLeft.x() * ratio), static_cast<int>(topLeft.y() * ratio),
                     static_cast<int>(child->width() * ratio),
                     static_cast<int>(child->height() * ratio));
    QPixmap crop = windowGrab.copy(area.intersected(windowGrab.rect()));
    crop.setDevicePixelRatio(ratio);
    return crop;
}

QPixmap scrollContentAtRatio2(const QWidget &window, const QString &objectName)
{
    const auto *scroll = window.findChild<QScrollArea *>(objectName);
    QWidget *content = scroll ? scroll->widget() : nullptr;
    if (!content)
        return {};
    constexpr qreal ratio = 2;
    // Twice the content's size in each direction, whatever the screen's ratio: content of 600x900
    // gives 1200x1800 device pixels.
    QPixmap picture(content->size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(scrollContentGround);
    content->render(&picture, QPoint(), QRegion(),
                    QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return picture;
}

QPixmap composePopup(const QPixmap &windowGrab, const QPixmap &popupGrab, QPoint at,
                     PopupCanvas canvas)
{
    const bool extend = canvas == PopupCanvas::ExtendBelow;
    QPixmap result = windowGrab;
    if (extend) {
        const QSize window = logicalSize(windowGrab);
        const int bottom = at.y() + logicalSize(popupGrab).height();
        // In an 800 high window, a popup 300 high placed at y 700 needs a canvas of 1000; placed
        // at y 300 it ends at 600 and the height stays 800.
        result = blankCanvas(QSize(window.width(), std::max(window.height(), bottom)),
                             windowGrab.devicePixelRatio());
    }
    // Pixmaps share their data until one is painted on, so drawing here leaves the caller's
    // windowGrab as it was.
    QPainter painter(&result);
    if (extend)
        painter.drawPixmap(0, 0, windowGrab);
    painter.drawPixmap(at, popupGrab);
    return result;
}

QPixmap grabPopupOver(QWidget &window, QWidget &popup, QPoint at, PopupCanvas canvas)
{
    // Sizing comes before showing, so the popup is laid out at its final size when it paints.
    popup.adjustSize();
    popup.show();
    mockWait(popupSettleMs);
    return composePopup(grabWhole(window), grabWhole(popup), at, canvas);
}

QPixmap grabForShot(QWidget *base, QWidget *overlay, QPoint at)
{
    const QPixmap baseGrab = grabWhole(*base);
    const QPixmap overlayGrab = grabWhole(*overlay);
    const qreal ratio = baseGrab.devicePixelRatio();
    QPixmap result(baseGrab.size());
    result.setDevicePixelRatio(ratio);
    result.fill(canvasColor);
    QPainter painter(&result);
    painter.drawPixmap(0, 0, baseGrab);
    // The veil goes between the two pictures, so it darkens only the base. With alpha 110 a
    // channel value of 200 drops to about 200 * 145 / 255 = 114.
    painter.fillRect(QRect(QPoint(0, 0), logicalSize(baseGrab)), veilColor);
    painter.drawPixmap(at, overlayGrab);
    return result;
}

} // namespace ShotGrabs
