#pragma once

#include "game/VersionLists.h"
#include "ui/logic/PlatformChange.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;

// How a page lays out the picker's rows, so the picker looks like the rest of the page.
struct VersionPickerLook {
    QString gameVersionTitle; // the game version row's title
    QString loaderTitle;      // the Fabric loader row's title
    // A row of the page's kind: the title and hint beside the control, which the row takes.
    std::function<QWidget *(const QString &title, const QString &hint, QWidget *control,
                            QWidget *parent)>
        makeRow;
    int spacing = 0; // between the rows, as between the page's other rows
    // When the Fabric loader row shows. Following the instance (the settings card): exactly
    // while Fabric is chosen, for each instance shown and each platform picked. Otherwise (the
    // options dialog): for an instance on Fabric, and on the player's pick of a platform once
    // the lists were asked for; an instance on Vanilla leaves it as it stands, so the card opens
    // with it in view, empty and disabled.
    bool loaderRowFollowsInstance = true;
};

// The game version and Fabric loader picker of the settings page's game version card and of the
// options dialog's Platform tab: the platform (Fabric or Vanilla), the game version from the
// manifest or Fabric's game list with its snapshot filter, and the Fabric loader list of the
// chosen game version. The two lists are fetched once (again only after both failed); a loader
// list on each choice, only the latest request's reply landing. Boxes are refilled with their
// signals blocked and react only to the player's choices. The picker writes its own messages
// (loading, failures, no loader) into the page's status line and takes back only those. Replies
// that come after the picker is gone change nothing. GUI thread.
class VersionPicker : public QWidget
{
    Q_OBJECT

public:
    // The versions an instance has and what of them may change.
    struct Versions {
        bool isMain = false;     // only the loader changes; the game version is fixed
        bool changeable = false; // PlatformChange::isChangeable
        QString gameVersion;
        QString loader; // "vanilla" starts on Vanilla, anything else on Fabric
        QString loaderVersion;
    };

    VersionPicker(VersionLists::Get get, const VersionPickerLook &look, QWidget *parent);

    void setStatusLine(QLabel *line);
    // Starts over on an instance's versions; a loader reply still out for the one before is
    // dropped.
    void showVersions(const Versions &versions);
    // The main instance's loader version, known later than the rest: preselected once the
    // loader list is asked again.
    void setLoaderVersion(const QString &loaderVersion);
    // After a change was written: the boxes stay, and what they compare with is now this.
    void markApplied(const PlatformChange::Choice &applied);
    // Asks for both lists unless they are in or on their way.
    void loadLists();

    bool listsLoaded() const { return m_lists == Lists::Loaded; }
    const Versions &versions() const { return m_versions; }
    PlatformChange::Choice choice() const;

    QComboBox *platformBox() const { return m_platformBox; }
    QComboBox *gameVersionBox() const { return m_gameVersionBox; }
    QCheckBox *snapshots() const { return m_snapshots; }
    QComboBox *loaderBox() const { return m_loaderBox; }
    QWidget *loaderRow() const { return m_loaderRow; }

Q_SIGNALS:
    // The lists started loading, came in or failed: listsLoaded tells which.
    void listsChanged();

private:
    enum class Lists { NotLoaded, Loading, Loaded };

    // One of the two list replies is in.
    void listArrived();
    void fillGameVersions();
    void fillLoaders();
    void showLoaderRow();
    QString chosenPlatform() const;
    // Shows the picker's message; an empty one takes back the last, unless the page has
    // written over it since.
    void say(const QString &message);

    VersionLists::Get m_get;
    Versions m_versions;
    QPointer<QLabel> m_statusLine;
    QString m_said;

    QComboBox *m_platformBox = nullptr;
    QComboBox *m_gameVersionBox = nullptr;
    QCheckBox *m_snapshots = nullptr;
    QWidget *m_loaderRow = nullptr;
    QComboBox *m_loaderBox = nullptr;
    const bool m_loaderRowFollowsInstance;

    QList<VersionLists::GameVersion> m_manifest;
    QList<VersionLists::FabricVersion> m_fabricGames;
    Lists m_lists = Lists::NotLoaded;
    int m_listReplies = 0;
    // Numbers the loader requests, so only the latest one's reply lands.
    quint64 m_loaderRequest = 0;
};
