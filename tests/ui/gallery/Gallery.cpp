#include "Gallery.h"

#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

std::vector<GalleryEntry> &registry()
{
    static std::vector<GalleryEntry> entries;
    return entries;
}

constexpr double ratio = 2.0;

} // namespace

GalleryShelf::GalleryShelf(std::initializer_list<GalleryEntry> entries)
{
    registry().insert(registry().end(), entries.begin(), entries.end());
}

const std::vector<GalleryEntry> &GalleryShelf::all()
{
    return registry();
}

QImage renderedAtRatio(QWidget &widget)
{
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

namespace {

// Finishes every running single-pass animation of the widget and its children, so a picture
// shows where a hover, press or check ends rather than its first frame. Looping animations
// (a pulse) are left where their owner put them.
void settleAnimations(QWidget *widget)
{
    for (QVariantAnimation *animation : widget->findChildren<QVariantAnimation *>()) {
        if (animation->state() == QAbstractAnimation::Running && animation->loopCount() == 1)
            animation->setCurrentTime(animation->totalDuration());
    }
}

// What the application would send when the mouse comes to `local` and, when pressing, the left
// button goes down there: Enter to each widget under the point from the outside in, then the
// move and the press to the innermost one.
void point(QWidget *widget, Pointer pointer, QPoint local)
{
    if (QLayout *layout = widget->layout())
        layout->activate(); // places the children, which a hidden widget has not done yet
    QWidget *target = widget->childAt(local);
    if (!target)
        target = widget;
    QList<QWidget *> chain;
    for (QWidget *w = target; w; w = w == widget ? nullptr : w->parentWidget())
        chain.prepend(w);
    const QPointF global = widget->mapToGlobal(QPointF(local));
    for (QWidget *w : chain) {
        QEnterEvent enter(w->mapFromGlobal(global), w->mapFromGlobal(global), global);
        QCoreApplication::sendEvent(w, &enter);
    }
    const QPointF targetLocal = target->mapFromGlobal(global);
    QMouseEvent move(QEvent::MouseMove, targetLocal, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
    if (pointer == Pointer::Pressing) {
        QMouseEvent press(QEvent::MouseButtonPress, targetLocal, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    }
}

QImage shot(QWidget *widget, QSize size, const QString &styleSheet,
            const std::function<void(QWidget *)> &beforeRender)
{
    QWidget host;
    host.setObjectName(QStringLiteral("halvoranHome"));
    host.setAttribute(Qt::WA_StyledBackground);
    host.setPalette(darkPalette());
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(widget);
    host.setStyleSheet(styleSheet.isEmpty() ? homeStyleSheet() : styleSheet);
    if (size.isValid())
        widget->setFixedSize(size);
    host.adjustSize();
    host.ensurePolished();
    if (beforeRender)
        beforeRender(widget);
    settleAnimations(&host);
    return renderedAtRatio(host);
}

} // namespace

QImage shotOfWidget(QWidget *widget, QSize size, const QString &styleSheet)
{
    return shot(widget, size, styleSheet, nullptr);
}

QImage shotOfPointedWidget(QWidget *widget, Pointer pointer, QPointF where, QSize size)
{
    return shot(widget, size, QString(), [pointer, where](QWidget *target) {
        point(target, pointer, QPoint(int(where.x() * target->width()), int(where.y() * target->height())));
    });
}

namespace {

// Nested layouts settle over several turns of the event loop, each posting the next one's
// request: a single turn left the home page's sections laid out for a hero not yet at its
// height, drawn over it. The picture waits for a turn that moves nothing (a few at most).
void settleLayouts(QWidget &window)
{
    const auto geometries = [&window] {
        QList<QRect> all;
        for (const QWidget *child : window.findChildren<QWidget *>())
            all.append(child->geometry());
        return all;
    };
    QList<QRect> before = geometries();
    for (int turn = 0; turn < 20; ++turn) {
        QCoreApplication::processEvents();
        const QList<QRect> after = geometries();
        if (after == before)
            return;
        before = after;
    }
}

} // namespace

QImage shotOfShownWindow(QWidget &window, QSize size)
{
    window.resize(size);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QImage();
    settleLayouts(window);
    return renderedAtRatio(window);
}

bool tabTo(QWidget &window, QSize size, QWidget *target)
{
    window.resize(size);
    window.show();
    QApplication::setActiveWindow(&window);
    if (!target || !QTest::qWaitForWindowActive(&window))
        return false;
    settleLayouts(window);
    // Every stop of the largest page, a few times over.
    constexpr int mostPresses = 400;
    for (int press = 0; press < mostPresses && !target->hasFocus(); ++press) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Tab);
    }
    return target->hasFocus();
}

void putFocusRingAway(QWidget &window)
{
    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(1, 1));
}

QImage shotOfKeyboardFocus(QWidget &window, QSize size, QWidget *target)
{
    if (!tabTo(window, size, target))
        return QImage();
    const QImage image = shotOfShownWindow(window, size);
    putFocusRingAway(window);
    return image;
}

QImage shotOfPixmaps(const QList<QPixmap> &pixmaps, int columns)
{
    constexpr int gap = 12;
    int cellWidth = 0;
    int cellHeight = 0;
    for (const QPixmap &pixmap : pixmaps) {
        cellWidth = std::max(cellWidth, int(pixmap.width() / pixmap.devicePixelRatio()));
        cellHeight = std::max(cellHeight, int(pixmap.height() / pixmap.devicePixelRatio()));
    }
    const int rows = (int(pixmaps.size()) + columns - 1) / columns;
    const int usedColumns = std::min(columns, int(pixmaps.size()));
    const QSize size(gap + usedColumns * (cellWidth + gap), gap + rows * (cellHeight + gap));
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0x11, 0x12, 0x14));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < pixmaps.size(); ++i) {
        const QPoint cell(gap + (i % columns) * (cellWidth + gap), gap + (i / columns) * (cellHeight + gap));
        painter.drawPixmap(cell, pixmaps.at(i));
    }
    return image;
}
