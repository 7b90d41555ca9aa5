/*
 * Painting, the tool tip and elidedTextsIn all ask isElided, so they agree on when a text counts
 * as cut. It measures afresh on each call, so a new text, font or width counts at once. The
 * label's tip goes through showToolTipOver, which takes any widget and settles the tip's style and
 * area.
 */
#include "ui/widgets/ElidingLabel.h"

#include "ui/widgets/PlainToolTip.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>

#include <algorithm>

ElidingLabel::ElidingLabel(QWidget *parent)
    : QLabel(parent)
{
}

ElidingLabel::ElidingLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
}

ElidingLabel::~ElidingLabel() = default;

QSize ElidingLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    // The hint only ever shrinks: with minimumTextWidth 60, a label whose own hint is 180 wide
    // reports 60, and one of 40 stays at 40.
    return QSize(std::min(whole.width(), minimumTextWidth), whole.height());
}

bool ElidingLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

bool ElidingLabel::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        // An empty text is passed on too, so a tip still showing is hidden when nothing here is
        // cut.
        showToolTipOver(*this, static_cast<QHelpEvent *>(event)->globalPos(),
                        isElided() ? text() : QString());
        return true;
    }
    return QLabel::event(event);
}

void ElidingLabel::paintEvent(QPaintEvent *event)
{
    if (!isElided()) {
        QLabel::paintEvent(event);
        return;
    }
    const QRect area = contentsRect();
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, int(alignment()),
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

QString elidedTextsIn(const QWidget &widget)
{
    QStringList cut;
    // ElidingLabel has no meta-object of its own, so the labels are told apart by their type.
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        const auto *eliding = dynamic_cast<const ElidingLabel *>(label);
        if (eliding && eliding->isVisible() && eliding->isElided())
            cut.append(eliding->text());
    }
    return cut.join(u'\n');
}

void showToolTipOver(QWidget &over, const QPoint &globalPos, const QString &text)
{
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The tip takes the theme's sheet: the window's, else the outermost one below it (the
    // central widget's), never the sheets nearer to over (a name's large bold font).
    QWidget *window = over.window();
    QWidget *styled = window;
    if (window->styleSheet().isEmpty()) {
        // The walk goes outwards and overwrites styled at each sheet, so the last one found wins.
        for (QWidget *widget = over.parentWidget(); widget && widget != window;
             widget = widget->parentWidget())
            if (!widget->styleSheet().isEmpty())
                styled = widget;
    }
    // QToolTip reads the area in the coordinates of the widget it is given, hence the mapping to
    // styled; the tip goes once the mouse leaves that area.
    QToolTip::showText(globalPos, plainToolTip(text), styled,
                       QRect(over.mapTo(styled, QPoint()), over.size()));
}
