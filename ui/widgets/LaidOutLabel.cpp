/*
 * Paints one plain line from a kept QTextLayout, which is rebuilt only when the text or the font
 * changes. A label that fails paintsAsPlainLine, or whose line does not fit its contents, is
 * painted by QLabel instead. Position and colour are worked out on each paint, so a resize or a
 * new alignment or palette needs no new layout.
 */
#include "ui/widgets/LaidOutLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextLine>

namespace Pages {

bool LaidOutLabel::paintsAsPlainLine() const
{
    const QString shown = text();
    const bool rich = textFormat() == Qt::RichText
        || (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown));
    // A negative indent, the default, adds no space only while the frame width is 0, so the two
    // checks belong together.
    return !shown.isEmpty() && !rich && isEnabled() && pixmap().isNull() && !wordWrap()
        && frameWidth() == 0
        && indent() <= 0 && layoutDirection() == Qt::LeftToRight
        && !shown.contains(u'&') && !shown.contains(u'\t') && !shown.contains(u'\n')
        && !shown.contains(u'\r');
}

void LaidOutLabel::paintEvent(QPaintEvent *event)
{
    if (!paintsAsPlainLine()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    // The kept text starts empty and empty text never gets here, so the first paint always fills
    // m_layout before it is read below.
    if (m_laidOutText != text() || m_laidOutFont != painter.font()) {
        // As a painter lays out the text of drawText: the painter's font, one line that never
        // wraps, alignment applied afterwards.
        m_laidOutText = text();
        m_laidOutFont = painter.font();
        m_layout.emplace(m_laidOutText, m_laidOutFont);
        QTextOption option;
        option.setTextDirection(Qt::LeftToRight);
        option.setAlignment(Qt::AlignLeft);
        m_layout->setTextOption(option);
        // Without the cache the layout drops most of its shaping data at endLayout and would shape
        // again when drawn.
        m_layout->setCacheEnabled(true);
        m_layout->beginLayout();
        QTextLine line = m_layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        m_layout->endLayout();
    }
    const QTextLine line = m_layout->lineAt(0);
    const double height = line.ascent() + line.descent(); // unrounded, as drawText centres it
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    if (line.naturalTextWidth() > area.width() || height > area.height()) {
        // QLabel opens its own painter on this widget, and only one may be active at a time.
        painter.end();
        QLabel::paintEvent(event); // clipped to the label: as a plain label draws it
        return;
    }
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    // In an area 200 wide, a line that advances 80 starts at 120 when right-aligned, at 60 when
    // centred and at 0 otherwise.
    double x = 0;
    if (align & Qt::AlignRight)
        x = area.width() - line.horizontalAdvance();
    else if (align & Qt::AlignHCenter)
        x = (area.width() - line.horizontalAdvance()) / 2;
    double y = 0;
    if (align & Qt::AlignBottom)
        y = area.height() - height;
    else if (align & Qt::AlignVCenter)
        y = (area.height() - height) / 2;
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    line.draw(&painter, QPointF(area.left() + x, area.top() + y));
}

} // namespace Pages
