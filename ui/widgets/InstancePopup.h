#pragma once

#include "ui/widgets/PopupFrame.h"

#include <QList>
#include <QString>

#include <functional>


class LazyRowList;

// One row of the instance switcher.
struct InstanceEntry {
    QString id;       // handed to onPick
    QString name;     // title and accessible name; shown as plain text
    QString subtitle; // the version label, or that the instance is copied on first Play
    bool current = false;   // drawn selected with a check badge
    bool supported = false; // enabled and pickable; otherwise greyed without a click action
    bool main = false;      // the main instance, always first
    bool pending = false;   // still in the previous launcher's folder: listed under its own title
    // What the 36 px icon is drawn from when its row first shows: a resolved icon key (a badge
    // stands in when empty) and the instance's folder, read for the "file" key.
    QString iconKey;
    QString iconFolder;
};

// The instance switcher under the Play button's chevron: a row per instance and an "Open instance
// folder" row. A click closes the pop-up before it calls the owner. The rows scroll when the
// pop-up would grow past its maximum height, and each icon is drawn when its row first shows, so
// hundreds of instances open quickly. Tab and the arrows go from the current entry down the
// entries that can be picked to the folder row and round again. GUI thread only.
class InstancePopup : public PopupFrame
{
public:
    explicit InstancePopup(QWidget *parent);
    ~InstancePopup() override;

    // Rebuilds the rows; the old ones are deleted on the next pass of the event loop. Set the
    // maximum height first: the list is sized to fit under it, and showing the pop-up scrolls the
    // current entry into view.
    void setEntries(const QList<InstanceEntry> &entries);

    // The row of the entry at index, or null while it has not come into view.
    HoverRow *rowOf(int index) const;
    // Scrolls the entry's row into view, which makes it.
    void scrollToEntry(int index);
    LazyRowList *list() const { return m_list; }

    std::function<void(const QString &)> onPick;
    std::function<void()> onOpenFolder;

protected:
    void showEvent(QShowEvent *event) override;
    // The list walks its rows itself; the pop-up starts the walk at the current entry and takes
    // it round through the folder row.
    bool focusNextPrevChild(bool next) override;

private:
    HoverRow *makeRow(const InstanceEntry &entry);

    QList<InstanceEntry> m_entries;
    QList<int> m_rowItems; // the list item of each entry's row
    LazyRowList *m_list = nullptr;
    HoverRow *m_folderRow = nullptr;
};

