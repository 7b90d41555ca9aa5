#pragma once

#include <QList>

#include <functional>

class QWidget;

// The keyboard's way along a lazy list (LazyColumn, LazyRowList), whose items' widgets are made
// only as the items come into view. Qt adds a widget that joins a window to the end of the
// window's Tab order and knows nothing of the items still to come. So the list places each item
// it makes among its other items in that order, which takes Tab in at the list's first item,
// Backtab in at its last (both of which the list always makes) and both out to the controls
// around the list; and from item to item the walk goes in the list's order, making the next
// item on the way. GUI thread only.
class LazyItemFocus
{
public:
    // Scrolls the list to the control, which is the item at index or inside it.
    using Show = std::function<void(int index, QWidget *control)>;

    // items is the list's own list of its items in its order, null until made, read as it is at
    // each call; make makes the item at index (placing it with placeInTabOrder) and returns it.
    LazyItemFocus(QWidget *list, const QList<QWidget *> &items,
                  std::function<QWidget *(int index)> make, Show show);

    // Puts the controls of the item just made in the Tab order after those of the made item
    // before it, or after the last control before the list for the first.
    void placeInTabOrder(int index) const;
    // The index of the item that holds the widget, or -1.
    int itemHolding(const QWidget *widget) const;
    // Tab (next) or Backtab from the focused control of an item to the next stop in the list's
    // order, made when still to come, focused and shown; false when the focus is on no item or
    // the next stop lies past the list's ends, where Qt's own order goes on.
    bool focusBeside(bool next) const;
    // Focuses and shows the first stop from the item at index on, towards the end (next) or the
    // start; false when there is none.
    bool focusFrom(int index, bool next) const;

private:
    struct Stop {
        int item = -1;
        QWidget *control = nullptr;
    };

    // The first stop from the item at index on in the direction, made when still to come.
    Stop stopFrom(int index, bool next) const;
    bool focusStop(const Stop &stop, bool next) const;

    QWidget *m_list;
    const QList<QWidget *> &m_items;
    std::function<QWidget *(int)> m_make;
    Show m_show;
};
