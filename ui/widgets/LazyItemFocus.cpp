#include "ui/widgets/LazyItemFocus.h"

#include <QApplication>
#include <QWidget>

#include <utility>

namespace {

// The item and the widgets inside it that take the focus in any way, in the order they were made,
// which is the order Tab takes them in.
QList<QWidget *> focusTakersOf(QWidget *item)
{
    QList<QWidget *> takers;
    if (item->focusPolicy() != Qt::NoFocus)
        takers.append(item);
    for (QWidget *inside : item->findChildren<QWidget *>())
        if (inside->focusPolicy() != Qt::NoFocus)
            takers.append(inside);
    return takers;
}

// Those of them Tab stops at now.
QList<QWidget *> stopsOf(QWidget *item)
{
    QList<QWidget *> stops;
    for (QWidget *taker : focusTakersOf(item))
        if ((taker->focusPolicy() & Qt::TabFocus) && taker->isEnabled() && taker->isVisibleTo(item))
            stops.append(taker);
    return stops;
}

} // namespace

LazyItemFocus::LazyItemFocus(QWidget *list, const QList<QWidget *> &items,
                             std::function<QWidget *(int)> make, Show show)
    : m_list(list)
    , m_items(items)
    , m_make(std::move(make))
    , m_show(std::move(show))
{
}

void LazyItemFocus::placeInTabOrder(int index) const
{
    const QList<QWidget *> takers = focusTakersOf(m_items.at(index));
    if (takers.isEmpty())
        return;
    QWidget *after = nullptr;
    for (int i = index - 1; i >= 0 && !after; --i) {
        const QList<QWidget *> before =
            m_items.at(i) ? focusTakersOf(m_items.at(i)) : QList<QWidget *>();
        after = before.isEmpty() ? nullptr : before.last();
    }
    // The first made item goes after the list itself when that takes the focus, else after the
    // last widget before the list that does: QWidget::setTabOrder places nothing after one that
    // takes none. With none up to the window's start, Qt's own place stays.
    for (QWidget *before = m_list; !after; before = before->previousInFocusChain()) {
        if (before->focusPolicy() != Qt::NoFocus && !m_list->isAncestorOf(before))
            after = before;
        else if (before->isWindow())
            return;
    }
    for (QWidget *taker : takers) {
        QWidget::setTabOrder(after, taker);
        after = taker;
    }
}

int LazyItemFocus::itemHolding(const QWidget *widget) const
{
    for (const QWidget *inside = widget; inside && inside != m_list;
         inside = inside->parentWidget()) {
        const qsizetype index = m_items.indexOf(inside);
        if (index >= 0)
            return int(index);
    }
    return -1;
}

bool LazyItemFocus::focusBeside(bool next) const
{
    QWidget *focus = QApplication::focusWidget();
    const int at = itemHolding(focus);
    if (at < 0)
        return false;
    const int step = next ? 1 : -1;
    const QList<QWidget *> here = stopsOf(m_items.at(at));
    const qsizetype position = here.indexOf(focus);
    if (position >= 0 && position + step >= 0 && position + step < here.size())
        return focusStop({at, here.at(position + step)}, next);
    return focusStop(stopFrom(at + step, next), next);
}

bool LazyItemFocus::focusFrom(int index, bool next) const
{
    return focusStop(stopFrom(index, next), next);
}

LazyItemFocus::Stop LazyItemFocus::stopFrom(int index, bool next) const
{
    for (int i = index; i >= 0 && i < m_items.size(); i += next ? 1 : -1) {
        QWidget *item = m_items.at(i) ? m_items.at(i) : m_make(i);
        const QList<QWidget *> stops = stopsOf(item);
        if (!stops.isEmpty())
            return {i, next ? stops.first() : stops.last()};
    }
    return {};
}

bool LazyItemFocus::focusStop(const Stop &stop, bool next) const
{
    if (!stop.control)
        return false;
    stop.control->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    m_show(stop.item, stop.control);
    return true;
}
