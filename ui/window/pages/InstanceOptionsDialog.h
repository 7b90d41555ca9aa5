#pragma once

#include "core/InstanceRecord.h"
#include "ui/logic/InstanceOptionsInfo.h"
#include "ui/window/pages/InstanceOptionsActions.h"

#include <QDialog>
#include <QList>

#include <memory>

class LaunchSettingsTabs;
class OptionsGeneralTab;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The "Instance options" dialog of one instance: a side column with the instance's icon and
// name and seven tabs (General, Platform, Startup, Network, Properties, Preferences, Info), and a
// footer with Close and Save. It works from the snapshot it was given, never refreshed while it
// lives. Platform changes and "Reset launch settings" are written at once; the name, icon and
// launch settings only by Save. Every change is refused while the instance's game runs, starts
// or is copied. Deletes itself when closed. GUI thread.
class InstanceOptionsDialog : public QDialog
{
public:
    static constexpr int tabCount = 7;

    // Opens on the tab HALVORAN_OPTIONS_TAB names, else on General.
    InstanceOptionsDialog(const Instances::Info &instance, const InstanceFacts &facts,
                          InstanceOptionsActions actions, QWidget *parent);
    ~InstanceOptionsDialog() override;

    // As a click on the tab's button.
    void showTab(int index);
    int currentTab() const;

private:
    QWidget *buildSideColumn();
    QWidget *buildFooter();
    QWidget *buildInfoPage(const InstanceFacts &facts);
    // The side tab of the next page, and that page; the tab at index i shows page i. The
    // constructor's one table of tabs and their pages makes both.
    void addTabButton(const QString &label, const QString &iconName);
    void addPage(QWidget *page);
    void save();

    Instances::Info m_instance;
    InstanceOptionsActions m_actions;
    QVBoxLayout *m_sideLayout = nullptr;
    QLabel *m_headerIcon = nullptr;
    QStackedWidget *m_stack = nullptr;
    QList<QPushButton *> m_tabButtons; // in tab order
    OptionsGeneralTab *m_general = nullptr;
    std::unique_ptr<LaunchSettingsTabs> m_launchSettings;
};
