/*
 * Lays the label's text out at a width worked out to avoid a lone last word, and leaves the
 * painting to QLabel when that width equals the contents' width. The width is kept with the text,
 * font key and contents' width it belongs to and compared on each call, so no setter has to
 * invalidate it.
 */
#include "ui/widgets/NoLoneWordLabel.h"

#include "ui/logic/LoneWords.h"

#include <QPainter>
#include <QStyle>

NoLoneWordLabel::NoLoneWordLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    // Lines as wide as the contents: no indent from a frame narrows them.
    setIndent(0);
}

int NoLoneWordLabel::textWidth() const
{
    const int room = contentsRect().width();
    const QString fontKey = font().key();
    if (room != m_measuredRoom || text() != m_measuredText || fontKey != m_measuredFont) {
        m_measuredWidth = widthWithoutLoneWord(text(), font(), room);
        m_measuredRoom = room;
        m_measuredText = text();
        m_measuredFont = fontKey;
    }
    return m_measuredWidth;
}

void NoLoneWordLabel::paintEvent(QPaintEvent *event)
{
    const QRect room = contentsRect();
    const int width = textWidth();
    if (width == room.width()) {
        QLabel::paintEvent(event);
        return;
    }
    // QLabel's own painting would also draw the text at full width, so only the frame is drawn by
    // the base.
    QFrame::paintEvent(event);
    QPainter painter(this);
    // Centred, a 180 px layout in 200 px of contents starts 10 px in.
    const QRect laidOut =
        QStyle::alignedRect(layoutDirection(), alignment() & Qt::AlignHorizontal_Mask,
                            QSize(width, room.height()), room);
    const int flags =
        int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextWordWrap;
    style()->drawItemText(&painter, laidOut, flags, palette(), isEnabled(), text(),
                          foregroundRole());
}
