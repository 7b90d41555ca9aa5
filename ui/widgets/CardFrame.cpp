#include "ui/widgets/CardFrame.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/paint/PaintBands.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int cornerRadius = 16;

} // namespace

CardFrame::CardFrame(QWidget *parent)
    : QFrame(parent)
{
    // The card paints its own background; a style sheet must not paint one under it.
    setAttribute(Qt::WA_StyledBackground, false);
    setProperty(KeyboardFocusRing::radiusProperty, cornerRadius);
}

CardFrame::~CardFrame() = default;

void CardFrame::enterEvent(QEnterEvent *event)
{
    if (hoverable)
        animateTo(hover, 1);
    QFrame::enterEvent(event);
}

void CardFrame::leaveEvent(QEvent *event)
{
    if (hoverable)
        animateTo(hover, 0);
    QFrame::leaveEvent(event);
}

void CardFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(0.5, 0.5, width() - 1, height() - 1);
    QPainterPath path;
    path.addRoundedRect(r, cornerRadius, cornerRadius);

    // A card's outline alone makes enough spans for Qt to hand each fill to the thread pool;
    // rows of cards repaint whenever a list scrolls or a card's hover glow moves.
    if (selected) {
        QLinearGradient accent(r.topLeft(), r.topRight());
        accent.setColorAt(0, withAlpha(accentColor, 44));
        accent.setColorAt(1, withAlpha(accentColor, 10));
        paintInBands(painter, QRectF(rect()), [&] {
            painter.fillPath(path, QColor(255, 255, 255, 5));
            painter.fillPath(path, accent);
            painter.strokePath(path, QPen(withAlpha(accentLightColor, 110), 1));
        });
        return;
    }
    const double h = hover.value;
    const QColor fill = mixColor(QColor(255, 255, 255, 7), QColor(255, 255, 255, 12), h);
    const QPen outline(mixColor(QColor(255, 255, 255, 20), withAlpha(accentLightColor, 70), h), 1);
    paintInBands(painter, QRectF(rect()), [&] {
        painter.fillPath(path, fill);
        painter.strokePath(path, outline);
    });
}
