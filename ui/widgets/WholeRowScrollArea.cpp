/*
 * Keeps the viewport's height and the scroll position on row boundaries. A resize trims the
 * viewport to whole rows, and each change of the scroll bar's value passes through snap(), which
 * corrects a position between rows. The pitch, a row's height plus its spacing, is the divisor
 * throughout, so it must be above zero.
 */
#include "ui/widgets/WholeRowScrollArea.h"

#include "ui/widgets/ScrollToKeyboardFocus.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// One notch of a mouse wheel.
constexpr int wheelNotch = 120;

} // namespace

WholeRowScrollArea::WholeRowScrollArea(Rows rows, QWidget *parent)
    : QScrollArea(parent)
    , m_rows(rows)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &WholeRowScrollArea::snap);
    followKeyboardFocus(this, [this](QWidget *focus) { showRow(focus); });
}

WholeRowScrollArea::~WholeRowScrollArea() = default;

int WholeRowScrollArea::rowsShown() const
{
    // The last row has no spacing after it, so one spacing is added before dividing. With height
    // 40, spacing 8, margin 4 and an area of 200 this is (200 - 8 + 8) / 48 = 4 rows;
    // resizeEvent() then shows 192 px and leaves 8 empty.
    return std::max(0, (height() - 2 * m_rows.margin + m_rows.spacing) / pitch());
}

void WholeRowScrollArea::showRow(QWidget *row)
{
    // With the margin included, the least scroll ends on a multiple of the pitch, so snap() has
    // nothing to correct.
    ensureWidgetVisible(row, 0, m_rows.margin);
}

void WholeRowScrollArea::resizeEvent(QResizeEvent *event)
{
    // The room below the whole rows stays empty, outside the viewport.
    const int rows = rowsShown();
    const int shown = rows > 0 ? rows * pitch() - m_rows.spacing + 2 * m_rows.margin : 0;
    setViewportMargins(0, 0, 0, height() - shown);
    QScrollArea::resizeEvent(event);
}

void WholeRowScrollArea::wheelEvent(QWheelEvent *event)
{
    // Fine-grained devices send parts of a notch, which add up here: four turns of 30 move one
    // row.
    m_wheelRest += event->angleDelta().y();
    const int rows = m_wheelRest / wheelNotch;
    m_wheelRest -= rows * wheelNotch;
    if (rows != 0) {
        QScrollBar *bar = verticalScrollBar();
        bar->setValue(bar->value() - rows * pitch());
    }
    event->accept();
}

bool WholeRowScrollArea::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next);
}

void WholeRowScrollArea::snap(int value)
{
    const int rest = value % pitch();
    if (rest == 0)
        return;
    QScrollBar *bar = verticalScrollBar();
    // With a pitch of 48, 100 goes back to 96 and 130 on to 144. This call re-enters snap()
    // through valueChanged, where a multiple of the pitch returns at once; a value already at the
    // maximum does not change and emits nothing.
    bar->setValue(std::min(value - rest + (2 * rest >= pitch() ? pitch() : 0), bar->maximum()));
}
