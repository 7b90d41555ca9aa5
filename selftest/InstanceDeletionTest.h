#pragma once

#include "selftest/DialogAnswerer.h"
#include "selftest/ShotRun.h"

#include <QString>
#include <QStringList>

class HomeWindow;
class QPushButton;

// The deletion rules proved through the real window, one named scenario per run on a data folder
// the driver prepared: the main instance is never deleted, a running one is refused, the
// confirmation names the instance and Cancel keeps it, a confirmed deletion removes the folder
// and moves the selection to the main instance, and the store refuses dangerous removals.
//
// Prints "DELTEST PASS|FAIL <check>" per check, "DELTEST shot OK|FAIL|SKIP <name>" per picture
// (pictures are not counted) and the closing "DELTEST RESULT_OK|RESULT_FAIL scenario=<name>
// fails=<n>". Answers the window's modal dialogs itself. Lives for one run; GUI thread.
class InstanceDeletionTest
{
public:
    // outputDir may be empty: the pictures are then skipped.
    InstanceDeletionTest(HomeWindow &window, const QString &outputDir);

    // Runs the scenario, each in a data folder of its own: "selected", "nonselected",
    // "nonselected-ui", "last", "running", "hold" (leaves the confirmation open until the driver
    // closes it) and "guards". 0 when no check failed, else 1. An unknown name, the empty one
    // included, is a failure of its own, so a typo in a driver never passes.
    int run(const QString &scenario);

private:
    void selected();
    void nonSelected();
    void nonSelectedThroughWindow();
    void last();
    void running();
    void hold();
    void guards();

    void check(const char *label, bool passed);
    void saveShot(const QString &name);
    // Selects the instances in turn, shows the settings page and scrolls its Delete instance
    // button into view.
    void prepareSettingsPage(const QStringList &ids);
    void scrollDeleteButtonIntoView();
    // The settings page's Delete instance button, null while the page is not built.
    QPushButton *deleteButton() const;
    // Clicks Delete instance with the answer already on its way, then lets the window settle.
    void pressDeleteWithAnswer(DialogAnswerer::Answer &answer);
    bool instanceFolderExists(const QString &id) const;
    QString currentId() const;

    HomeWindow &m_window;
    ShotRun m_shots;
    DialogAnswerer m_answerer;
    int m_failures = 0;
};
