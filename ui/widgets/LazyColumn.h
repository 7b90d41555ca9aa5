#pragma once

#include "ui/widgets/LazyItemFocus.h"

#include <QList>
#include <QMetaObject>
#include <QTimer>
#include <QWidget>

#include <functional>


// A column of items of one height that lives inside a page's scroll area and makes an item's
// widget only when the item first comes into that area's view, so a list of hundreds of rows on
// a scrolling page costs a screenful. It scrolls with the page rather than on its own. Until it is
// shown it makes what a screen's height of it would show: its first few rows at once, the rest
// on the following turns of the event loop. Rows that showing or resizing brings into view come
// on the next turn, rows scrolled into view at once; either way a short slice per turn, the
// first few at once. A made item keeps its widget as long as the column lives. The first and the
// last item are always made, so Tab comes into the column at its start and Backtab at its end
// (LazyItemFocus); inside it they go from item to item in the column's order, making the next
// item when it is still to come and scrolling it into view. GUI thread only.
class LazyColumn : public QWidget
{
public:
    // Makes the item's widget as a child of parent (the column), so it is styled once, in place.
    using ItemMaker = std::function<QWidget *(int index, QWidget *parent)>;

    LazyColumn(int count, int itemHeight, int spacing, ItemMaker make, QWidget *parent = nullptr);
    ~LazyColumn() override;

    int itemCount() const { return int(m_widgets.size()); }
    // The widget of the item, or null while it has not come into view.
    QWidget *madeItem(int index) const { return m_widgets.value(index); }
    // The item's widget, made now when it has not been; index lies within the column.
    QWidget *item(int index);
    // Makes the items in the band of the column that the page shows now, the first few at once
    // and the rest on later turns of the event loop; nothing once the column has no parent.
    void makeItemsInView();

protected:
    // Qt's focus chain holds none of the items still to come, so Tab would leave the column early.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // makeItemsInView with a slice that goes on past its first rows only while sliceBudgetMs last.
    void makeItems(qint64 sliceBudgetMs);
    // Scrolls the scroll area around the column to the control.
    void showInPage(QWidget *control) const;
    // Follows the scroll bars of the scroll areas around the column.
    void watchScrollAreas();
    int topOf(int index) const { return index * (m_itemHeight + m_spacing); }

    int m_itemHeight;
    int m_spacing;
    ItemMaker m_make;
    QList<QWidget *> m_widgets; // children; null until made
    LazyItemFocus m_focus;
    QList<QMetaObject::Connection> m_scrollWatches;
    QTimer m_nextSlice;
};

