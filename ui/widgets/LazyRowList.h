#pragma once

#include <QList>
#include <QScrollArea>

#include <functional>

// A scrolling column of items of known heights whose widgets are made only when they first come
// into view, so a list of hundreds of rows opens at the cost of a screenful. A made item keeps its
// widget until the items are replaced. GUI thread only.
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place(int index);

    QWidget *m_content = nullptr;
    QList<int> m_tops;
    QList<int> m_heights;
    QList<QWidget *> m_widgets; // children of m_content; null until made
    int m_spacing = 0;
    ItemMaker m_make;
};
