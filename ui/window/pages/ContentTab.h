#pragma once

#include "content/ContentEntry.h"
#include "content/ContentMetaCache.h"
#include "core/InstanceRecord.h"
#include "ui/window/pages/ContentRow.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QVBoxLayout;
struct ContentServices;

class LazyColumn;
class PillTabs;

// The content tab of the instance page: four pill tabs (mods, resource packs, shaders, data
// packs) with their counts, a search field, and the list of the shown kind's files of the
// current instance, one ContentRow each, whose switch, Update and Remove act here (Remove moves
// the file into the trash, on a worker: on another disk that is a copy; its row waits
// meanwhile). For the main
// instance the mods start with the managed mod set's header. Everything is refused while the
// instance's game runs; an instance still in the previous launcher's folder is read-only.
//
// The list is rebuilt whole by reload(); a row's widgets are made when it first scrolls into
// view. Hashing runs on a worker and Modrinth lookups and
// updates run in the shared ContentServices, so they outlive the tab; when they end they ask the
// window for a reload of whichever tab is shown then. GUI thread.
class ContentTab : public QWidget
{
    Q_OBJECT

public:
    // What the tab needs of the window.
    struct Host {
        std::function<Instances::Info()> currentInstance;
        std::function<bool(const QString &instanceId)> isRunning; // a game runs or is starting
        std::function<QString(const Instances::Info &)> gameVersion;
        std::function<int()> managedModCount; // mods of the active mod set; 0 when unknown
        std::function<void(const QString &text)> toast;
        std::function<void(bool active, const QString &line)> progress;
        std::function<void(int browseTab, const QString &instanceId)> openBrowse;
        std::function<void(const QString &url, std::function<void(const QImage &)> done)> loadImage;
        // Reloads the content tab shown now, if any; used when work started here ends.
        std::function<void()> reloadShown;
        std::function<void(int kind)> kindChanged;
        // Content of the instance was removed (the browse page's installed marks follow).
        std::function<void(const QString &instanceId)> contentRemoved;
        // Modrinth named projects of files (the browse page's installed marks follow).
        std::function<void(const QHash<QString, QString> &projectBySha1)> projectsLearned;
        bool offline = false; // no Modrinth lookups (the screenshot mode's offline switch)
    };

    ContentTab(ContentServices &services, Host host, int kind, QWidget *parent = nullptr);
    ~ContentTab() override;

    // Rebuilds the counts and the list from disk and the caches, and starts hashing and lookups
    // for files not seen yet.
    void reload();

    int kind() const { return m_kind; }
    PillTabs *tabs() const { return m_tabs; }
    QLineEdit *searchField() const { return m_search; }

    // The plural name of a kind ("mods", ...), translated.
    static QString kindName(int kind);

private:
    // Where the keyboard focus is in the list: the row's file and which of its controls; on the
    // empty state, the first place with no file.
    struct RowFocus {
        QString path;
        int index = -1; // the row's place in the list
        ContentRow::Control control = ContentRow::Control::None;
    };
    RowFocus rowFocus() const;
    // The widgets the list is made of: the mod set's header, the rows or the empty state.
    QList<QWidget *> listParts() const;
    // Puts the focus back on the row of that file in the new list, else on the row after it
    // (one that can't be pressed gives way to the next), else before it.
    // stops: the list's focus takers, for a list left without rows (its Browse); without one that
    // can be pressed, the search field takes the focus, its text left as it is.
    void restoreRowFocus(const RowFocus &focus, const QList<QWidget *> &stops);
    // The control of the new list that restoreRowFocus gives the focus to; null when no row has
    // one that can be pressed, or the focus was on the empty state.
    QWidget *rowControlFor(const RowFocus &focus) const;

    void addModSetHeader(QWidget *list);
    // What a row's buttons do: this tab's file actions.
    ContentRow::Actions rowActions();
    void addEmptyState(QWidget *list, const Instances::Info &instance, bool filtered);
    void hashInBackground(const ContentEntries &entries);
    void switchFile(const QString &path, bool on);
    void removeFile(const QString &path, const QString &gameDir);
    void updateFile(const QString &path, const QJsonObject &version);
    ContentMetaCache::Target updateTarget(const Instances::Info &instance) const;
    // The kind's icon tile for a row without a picture of its own, drawn once per look.
    QPixmap placeholderTile(bool disabled);

    ContentServices &m_services;
    Host m_host;
    int m_kind;
    PillTabs *m_tabs = nullptr;
    QLineEdit *m_search = nullptr;
    QVBoxLayout *m_list = nullptr;
    LazyColumn *m_rows = nullptr;
    QStringList m_rowPaths; // the files of the rows shown, top to bottom
    bool m_hashing = false;
    QHash<int, QPixmap> m_placeholderTiles; // by kind, twice over for disabled rows
};
