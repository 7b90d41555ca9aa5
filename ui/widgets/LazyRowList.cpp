#include "ui/widgets/LazyRowList.h"

#include "ui/widgets/ScrollToKeyboardFocus.h"

#include <QEvent>
#include <QScrollBar>


LazyRowList::LazyRowList(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget(this))
    , m_focus(
          this, m_widgets, [this](int index) { return item(index); },
          [this](int index, QWidget *) { scrollToItem(index); })
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    m_content->installEventFilter(this);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { makeItemsInView(); });
    followKeyboardFocus(this, [this](QWidget *focus) { scrollToItem(m_focus.itemHolding(focus)); });
}

LazyRowList::~LazyRowList() = default;

void LazyRowList::setItems(const QList<int> &heights, int spacing, const ItemMaker &make)
{
    // A replacement may come from a click on one of the old items: they leave at once and are
    // deleted on the next pass of the event loop.
    for (QWidget *widget : std::as_const(m_widgets)) {
        if (!widget)
            continue;
        widget->hide();
        widget->setParent(nullptr);
        widget->deleteLater();
    }
    m_widgets.clear();
    m_tops.clear();
    m_heights = heights;
    m_spacing = spacing;
    m_make = make;
    int top = 0;
    for (int height : heights) {
        m_tops.append(top);
        top += height + spacing;
    }
    m_widgets.resize(heights.size(), nullptr);
    m_content->setFixedHeight(contentHeight());
    makeItemsInView();
}

int LazyRowList::contentHeight() const
{
    return m_tops.isEmpty() ? 0 : m_tops.last() + m_heights.last();
}

void LazyRowList::scrollToItem(int index)
{
    if (index < 0 || index >= itemCount())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int top = m_tops.at(index);
    const int bottom = top + m_heights.at(index);
    if (top < bar->value())
        bar->setValue(top);
    else if (bottom > bar->value() + viewport()->height())
        bar->setValue(bottom - viewport()->height());
    makeItemsInView();
}

void LazyRowList::makeItemsInView()
{
    if (itemCount() == 0)
        return;
    // The ends wherever the view is: the keyboard comes into the list there.
    item(0);
    item(itemCount() - 1);
    // Before the first show the viewport has no size of its own yet; the list's height is what
    // it will show.
    const int viewTop = verticalScrollBar()->value();
    const int viewBottom = viewTop + (isVisible() ? viewport()->height() : height());
    for (int i = 0; i < itemCount(); ++i) {
        if (m_tops.at(i) >= viewBottom)
            break;
        if (m_tops.at(i) + m_heights.at(i) > viewTop)
            item(i);
    }
}

bool LazyRowList::focusItemFrom(int index, bool next)
{
    return m_focus.focusFrom(index, next);
}

bool LazyRowList::focusNextPrevChild(bool next)
{
    // Not QScrollArea's step: the list scrolls to the keyboard's focus itself, and that step
    // would scroll back to an item the focus has just left.
    return m_focus.focusBeside(next) || QWidget::focusNextPrevChild(next);
}

QWidget *LazyRowList::item(int index)
{
    if (QWidget *made = m_widgets.at(index))
        return made;
    QWidget *widget = m_make(index);
    widget->setParent(m_content);
    m_widgets[index] = widget;
    place(index);
    widget->show();
    m_focus.placeInTabOrder(index);
    return widget;
}

bool LazyRowList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize) {
        for (int i = 0; i < itemCount(); ++i)
            place(i);
        makeItemsInView();
    }
    return QScrollArea::eventFilter(watched, event);
}

void LazyRowList::place(int index)
{
    if (QWidget *widget = m_widgets.at(index))
        widget->setGeometry(0, m_tops.at(index), m_content->width(), m_heights.at(index));
}

