#pragma once

#include "ui/widgets/LazyItemFocus.h"

#include <QList>
#include <QScrollArea>

#include <functional>


// A scrolling column of items of known heights whose widgets are made only when they first come
// into view, so a list of hundreds of rows opens at the cost of a screenful. A made item keeps its
// widget until the items are replaced. The first and the last item are always made, so Tab comes
// into the list at its start and Backtab at its end (LazyItemFocus); inside it they go from item
// to item in the list's order, making the next item when it is still to come. The list scrolls
// the least that shows the item the keyboard focuses. GUI thread only.
class LazyRowList : public QScrollArea
{
public:
    using ItemMaker = std::function<QWidget *(int index)>;

    explicit LazyRowList(QWidget *parent = nullptr);
    ~LazyRowList() override;

    // Replaces the items: their heights top to bottom, the gap between two of them, and what
    // makes the widget of one (owned by the list from then on). Items already in view are made.
    void setItems(const QList<int> &heights, int spacing, const ItemMaker &make);

    int itemCount() const { return int(m_tops.size()); }
    int contentHeight() const;
    // The widget of the item, or null while it has not come into view.
    QWidget *madeItem(int index) const { return m_widgets.value(index); }
    // Scrolls the least distance that shows the whole item, and makes it.
    void scrollToItem(int index);
    // Makes the items in the band of the list that shows now.
    void makeItemsInView();
    // Focuses the first control Tab (next) or Backtab stops at from the item at index on, making
    // the items on the way, and scrolls to it; false when there is none.
    bool focusItemFrom(int index, bool next);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Qt's focus chain holds none of the items still to come, so Tab would leave the list early.
    bool focusNextPrevChild(bool next) override;

private:
    // The item's widget, made now when it has not been.
    QWidget *item(int index);
    void place(int index);

    QWidget *m_content = nullptr;
    QList<int> m_tops;
    QList<int> m_heights;
    QList<QWidget *> m_widgets; // children of m_content; null until made
    int m_spacing = 0;
    ItemMaker m_make;
    LazyItemFocus m_focus;
};

