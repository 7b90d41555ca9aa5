/*
 * Builds the button's style option once and draws the whole control from it again for each band
 * that paintInBands asks for.
 */
#include "ui/widgets/BandedPushButton.h"

#include "ui/widgets/paint/PaintBands.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void BandedPushButton::paintEvent(QPaintEvent *)
{
    // As QPushButton paints, band by band.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    paintInBands(painter, QRectF(rect()),
                 [&] { painter.drawControl(QStyle::CE_PushButton, option); });
}
