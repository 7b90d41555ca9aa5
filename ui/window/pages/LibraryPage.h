#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QWidget>

#include <functional>

class BackgroundInstanceList;
class QComboBox;
class QLineEdit;

class LazyRowList;

// The Library page: every instance as a tile, three to a row, with a search field, a sort box
// and a filter box. The instances are listed in the background and rows are made as they scroll
// into view, so hundreds of instances cost a screenful. Search, sort and filter last as long as
// the page and are not saved.
//
// Owned by the window's page stack; reaches the window only through its Host. GUI thread.
class LibraryPage : public QWidget
{
    Q_OBJECT

public:
    struct Host {
        std::function<QString()> currentId;
        std::function<void(const QString &id)> openInstance; // a tile was clicked
        std::function<void()> newInstance;
    };

    LibraryPage(Host host, QWidget *parent = nullptr);
    ~LibraryPage() override;

    // Lists the instances again and shows them by the current search, filter and sort once
    // listed; until then the grid shows the last listing.
    void rebuildGrid();

    QLineEdit *search() const { return m_search; }
    QComboBox *sort() const { return m_sort; }
    QComboBox *filter() const { return m_filter; }
    LazyRowList *grid() const { return m_grid; }
    // The instances the grid shows, in order.
    const QList<Instances::Info> &shown() const { return m_shown; }

private:
    // The last listing by the current search, filter and sort.
    void showListed();
    QWidget *makeRow(int row) const;

    Host m_host;
    BackgroundInstanceList *m_listing = nullptr;
    QList<Instances::Info> m_listed;
    QLineEdit *m_search = nullptr;
    QComboBox *m_sort = nullptr;
    QComboBox *m_filter = nullptr;
    LazyRowList *m_grid = nullptr;
    QList<Instances::Info> m_shown;
    QString m_currentId; // as it was at the last rebuild: tiles show it highlighted
};
