#include "ui/widgets/ElidingLabel.h"

#include <QPainter>

#include <algorithm>

namespace Pages {

ElidingLabel::ElidingLabel(QWidget *parent)
    : QLabel(parent)
{
}

ElidingLabel::~ElidingLabel() = default;

QSize ElidingLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    return QSize(std::min(whole.width(), minimumTextWidth), whole.height());
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

} // namespace Pages
