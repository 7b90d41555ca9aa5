#include "ui/widgets/LazyColumn.h"

#include <QAbstractScrollArea>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <QElapsedTimer>

#include <algorithm>


namespace {

// Rows are made a slice per turn of the event loop, so a page full of them never holds the GUI
// thread for long: at least this many, then more only while the slice lasts.
constexpr int rowsPerSlice = 6;
constexpr qint64 sliceMs = 6;

} // namespace

LazyColumn::LazyColumn(int count, int itemHeight, int spacing, ItemMaker make, QWidget *parent)
    : QWidget(parent)
    , m_itemHeight(itemHeight)
    , m_spacing(spacing)
    , m_make(std::move(make))
    , m_widgets(std::max(count, 0), nullptr)
    , m_focus(
          this, m_widgets, [this](int index) { return item(index); },
          [this](int, QWidget *control) { showInPage(control); })
{
    // A timer rather than a queued call: the next slice waits behind the paint and the input
    // that came meanwhile instead of running in the same pass of the event loop.
    m_nextSlice.setSingleShot(true);
    m_nextSlice.setInterval(0);
    connect(&m_nextSlice, &QTimer::timeout, this, &LazyColumn::makeItemsInView);
    setFixedHeight(count > 0 ? topOf(count - 1) + itemHeight : 0);
    // Only the first few at once: a column is usually made inside the step that shows its page.
    makeItems(0);
}

LazyColumn::~LazyColumn() = default;

void LazyColumn::makeItemsInView()
{
    makeItems(sliceMs);
}

void LazyColumn::makeItems(qint64 sliceBudgetMs)
{
    // Taken out of its page (a list being replaced), it waits for its deletion.
    if (!parentWidget() || itemCount() == 0)
        return;
    int viewTop = 0;
    int viewBottom = 0;
    if (isVisible()) {
        const QRect shown = visibleRegion().boundingRect();
        viewTop = shown.top();
        viewBottom = shown.isEmpty() ? 0 : shown.bottom() + 1;
    } else {
        // Not on screen yet: what a screen's height of the column would show.
        const QScreen *where = screen();
        viewBottom = where ? where->availableGeometry().height() : 1440;
    }
    const int pitch = m_itemHeight + m_spacing;
    const int first = std::max(viewTop / pitch, 0);
    const int last = std::min((viewBottom - 1) / pitch, itemCount() - 1);
    QElapsedTimer slice;
    slice.start();
    int made = 0;
    // The ends come first wherever the view is: the keyboard comes into the column there.
    for (const int end : {0, itemCount() - 1}) {
        if (!m_widgets.at(end)) {
            ++made;
            item(end);
        }
    }
    for (int i = first; i <= last; ++i) {
        if (m_widgets.at(i))
            continue;
        if (made >= rowsPerSlice && slice.elapsed() >= sliceBudgetMs) {
            m_nextSlice.start();
            return;
        }
        ++made;
        item(i);
    }
}

QWidget *LazyColumn::item(int index)
{
    if (QWidget *made = m_widgets.at(index))
        return made;
    QWidget *widget = m_make(index, this);
    widget->setGeometry(0, topOf(index), width(), m_itemHeight);
    widget->show();
    m_widgets[index] = widget;
    m_focus.placeInTabOrder(index);
    return widget;
}

void LazyColumn::showInPage(QWidget *control) const
{
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(above)) {
            area->ensureWidgetVisible(control);
            return;
        }
    }
}

bool LazyColumn::focusNextPrevChild(bool next)
{
    return m_focus.focusBeside(next) || QWidget::focusNextPrevChild(next);
}

// Showing and resizing come with a paint of what is already made; the rest waits for the next
// pass, so it never adds to the stall of the step that showed the page.
void LazyColumn::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    watchScrollAreas();
    m_nextSlice.start();
}

void LazyColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (int i = 0; i < itemCount(); ++i) {
        if (QWidget *widget = m_widgets.at(i))
            widget->setGeometry(0, topOf(i), width(), m_itemHeight);
    }
    m_nextSlice.start();
}

void LazyColumn::paintEvent(QPaintEvent *event)
{
    // A part the scroll bars did not announce, such as a window made taller, comes into view:
    // its items are made on the next pass of the event loop, never inside a paint.
    const int pitch = m_itemHeight + m_spacing;
    const int first = std::max(event->rect().top() / pitch, 0);
    const int last = std::min(event->rect().bottom() / pitch, itemCount() - 1);
    for (int i = first; i <= last; ++i) {
        if (!m_widgets.at(i)) {
            m_nextSlice.start();
            return;
        }
    }
}

void LazyColumn::watchScrollAreas()
{
    for (const QMetaObject::Connection &watch : std::as_const(m_scrollWatches))
        disconnect(watch);
    m_scrollWatches.clear();
    for (QWidget *above = parentWidget(); above; above = above->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(above)) {
            m_scrollWatches.append(connect(area->verticalScrollBar(), &QScrollBar::valueChanged,
                                           this, [this] { makeItemsInView(); }));
        }
    }
}

