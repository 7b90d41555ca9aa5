#pragma once

#include "core/InstanceRecord.h"
#include "ui/logic/InstancePresentation.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

// The page of the selected instance: a header card with its icon, name, badges and status line;
// a fixed side column with Launch, Kill and the instance's actions; buttons that add content;
// for an instance still in the previous launcher a notice with "Copy now"; and the content tabs,
// the content tab the host builds. rebuild() throws the contents away and
// builds them again from the host's current instance; nothing is patched in place.
//
// Owned by the window's page stack; reaches the window only through its Host. GUI thread.
class InstancePage : public QWidget
{
    Q_OBJECT

public:
    // What the page reads of the window and asks it to do.
    struct Host {
        std::function<Instances::Info()> current;
        std::function<InstanceRunState(const QString &id)> runState;
        std::function<QString(const Instances::Info &)> gameVersion;
        std::function<void()> play;
        std::function<void(const QString &id)> stopGames;
        std::function<void()> showOptions;
        std::function<void()> openGameFolder;
        // The browse page on a tab (1 mods, 2 resource packs, 4 shaders) for the instance.
        std::function<void(int tab, const QString &id)> openBrowse;
        std::function<void()> syncMods; // empty: the window has no mod-set service
        std::function<void()> copyNow;
        // The content tab of the current instance, made anew on every rebuild.
        std::function<QWidget *(QWidget *parent)> buildContent;
    };

    InstancePage(Host host, QWidget *parent = nullptr);
    ~InstancePage() override;

    void rebuild();
    // Builds the page again when the runs changed what it shows of its instance (a launch began
    // or ended, a game started or exited, a copy began or ended); any other change is left to
    // the callers of rebuild(). Cheap when nothing changed.
    void followRunState();

private:
    void buildHeader(const Instances::Info &instance, const InstancePresentation &shown);
    void buildSideColumn(const InstancePresentation &shown);
    void buildAddRow();
    void buildCopyNotice(const InstancePresentation &shown);
    QPushButton *addSideAction(const QString &text, const QString &iconName);
    void openModsFolder();

    Host m_host;
    // The instance and the run state the page was last built from.
    QString m_builtId;
    InstanceRunState m_builtRun;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QVBoxLayout *m_sideLayout = nullptr;
};
