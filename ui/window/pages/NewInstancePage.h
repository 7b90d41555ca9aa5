#pragma once

#include "core/InstanceRecord.h"
#include "game/VersionLists.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class NewInstanceStepStrip;
class NewInstanceVersionStep;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// What the new-instance page needs of the window; every member is set by the window.
struct NewInstancePageActions {
    VersionLists::Get get; // the window's GET
    std::function<void(const QString &text)> toast;
    std::function<QString()> mainGameVersion;      // the game version the main instance plays
    std::function<bool()> gamesBusy;               // a launch is being prepared or a game runs
    std::function<void(const QString &id)> select; // selects an instance without announcing it
    std::function<QString()> currentInstanceId;
    // Copies the selected instance from the previous launcher, selects the copy, then runs next;
    // a refused or failed copy runs failed with the reason instead.
    std::function<void(std::function<void()> next,
                       std::function<void(const QString &error)> failed)>
        copyPendingThen;
    std::function<bool()> copyRunning; // a copy from the previous launcher runs
    std::function<void()> hideProgress;
    // Every instance view again (this page's sources too), selecting id when not empty.
    std::function<void(const QString &id)> refreshInstanceViews;
    std::function<void(const QString &key)> showPage;
};

// The new-instance page (page "create"): three steps, Source (the maker's pack, Fabric,
// vanilla, or an instance of the previous launcher), Version (game version and Fabric loader;
// skipped for the pack and a copy) and Name & icon, whose last button creates the instance
// through the instance store or copies the old one through the window. The page keeps its step
// and choices until something changes them; a finished creation or copy returns it to Source.
// Built once by the window; GUI thread.
class NewInstancePage : public QWidget
{
public:
    // offlineLists: the version lists are the fixed test lists (mock mode, offline).
    NewInstancePage(NewInstancePageActions actions, bool offlineLists, QWidget *parent);
    ~NewInstancePage() override;

    // The Source step built again from the instance store.
    void rebuildSources();
    // What a showing of the page refreshes: the sources, only while they are the step shown.
    void refreshShown();
    // A copy from the previous launcher began or ended: what starts another copy waits for it.
    void followCopying();
    // Switches to a step (0 Source, 1 Version, 2 Name & icon) and refreshes what it shows.
    void showStep(int step);
    int step() const;

    // The Source step's picks: a "Start fresh" source, or a pending old-launcher instance.
    void pickFresh(const QString &source);
    void pickOld(const Instances::Info &instance);
    // An icon of the grid.
    void chooseIcon(const QString &key);
    // The last button: creates the instance, or copies the chosen one.
    void finish();

    QString source() const { return m_source; }
    QString iconKey() const { return m_iconKey; }
    // The Version step's list and the Name step's name, for the screenshot tour to fill.
    QListWidget *versionList() const;
    QLineEdit *nameEdit() const { return m_nameEdit; }

private:
    QWidget *buildHeader();
    QWidget *buildNameStep();
    void continueToName();
    void redrawIcons();
    void enterNameStep();
    void create(const QString &name);
    void copyChosen(const QString &name);

    NewInstancePageActions m_actions;
    QString m_source;
    Instances::Info m_import;
    QString m_iconKey;

    NewInstanceStepStrip *m_stepStrip = nullptr;
    QStackedWidget *m_steps = nullptr;
    QWidget *m_sourceColumn = nullptr;
    QVBoxLayout *m_sourceLayout = nullptr;
    NewInstanceVersionStep *m_versionStep = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLabel *m_iconPreview = nullptr;
    QList<QPushButton *> m_iconButtons;
    QLabel *m_summary = nullptr;
    QPushButton *m_createButton = nullptr;
    QLabel *m_createNote = nullptr; // why the last button waits
};
