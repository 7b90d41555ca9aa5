/*
 * Tries out the deletion of instances on the real window and the real instance folders, one named
 * scenario per run. A scenario selects instances, presses the Delete button or calls the removal
 * directly, and passes what it finds to check(), whose failure count decides the result. Dialogs
 * block the click that opens them, so a DialogAnswerer is armed before each such click. The
 * scenarios create no instances: those they name must be on disk beforehand, and some are really
 * deleted.
 */
#include "selftest/InstanceDeletionTest.h"

#include "core/InstanceRemoval.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "selftest/EventLoopWait.h"
#include "selftest/ShotGrabs.h"
#include "ui/logic/RunningGame.h"
#include "ui/window/GamesController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/SettingsPage.h"

#include <QFileInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int settleMs = 600;
constexpr int shotSettleMs = 350;
constexpr int answerDelayMs = 150;
constexpr int afterClickMs = 300;
constexpr int holdClickDelayMs = 400;
constexpr int holdMs = 12000;
const QSize windowSize(1280, 820);

const QString mainId = u"halvoran"_s;
const QString devMod = u"DevMod"_s;
const QString survival = u"Survival"_s;

// Keeps the order of Instances::list(), which matters where a scenario compares the whole list.
QStringList instanceIds()
{
    QStringList ids;
    for (const Instances::Info &instance : Instances::list())
        ids.append(instance.id);
    return ids;
}

} // namespace

InstanceDeletionTest::InstanceDeletionTest(HomeWindow &window, const QString &outputDir)
    : m_window(window)
    , m_shots(outputDir)
    , m_answerer(m_shots)
{
}

int InstanceDeletionTest::run(const QString &scenario)
{
    using Scenario = void (InstanceDeletionTest::*)();
    static const QHash<QString, Scenario> byName = {
        {u"selected"_s, &InstanceDeletionTest::selected},
        {u"nonselected"_s, &InstanceDeletionTest::nonSelected},
        {u"nonselected-ui"_s, &InstanceDeletionTest::nonSelectedThroughWindow},
        {u"last"_s, &InstanceDeletionTest::last},
        {u"running"_s, &InstanceDeletionTest::running},
        {u"hold"_s, &InstanceDeletionTest::hold},
        {u"guards"_s, &InstanceDeletionTest::guards},
    };
    // value() gives a null member pointer for a name that is not in the table, which the next line
    // tests.
    const Scenario steps = byName.value(scenario);
    if (!steps) {
        qInfo("DELTEST FAIL unknown scenario %s", qPrintable(scenario));
        ++m_failures;
    } else {
        // The window is sized, shown and given time to settle first, because the scenarios scroll
        // in it and grab it.
        m_window.resize(windowSize);
        m_window.show();
        mockWait(settleMs);
        (this->*steps)();
    }
    qInfo("DELTEST %s scenario=%s fails=%d", m_failures == 0 ? "RESULT_OK" : "RESULT_FAIL",
          qPrintable(scenario), m_failures);
    return m_failures == 0 ? 0 : 1;
}

// Deletes the selected instance through the window, first cancelling and then confirming. Needs
// exactly the main instance, DevMod and Survival, listed in that order.
void InstanceDeletionTest::selected()
{
    prepareSettingsPage({survival});
    check("three instances listed", instanceIds() == QStringList{mainId, devMod, survival});
    check("Survival selected", currentId() == survival);
    const QPushButton *button = deleteButton();
    check("button enabled for custom instance", button && button->isEnabled());
    saveShot(u"d1_settings_delete_button.png"_s);

    // Cancel goes first, as it must leave Survival in place for the second press to delete.
    DialogAnswerer::Answer cancel(u"Cancel"_s);
    pressDeleteWithAnswer(cancel);
    check("confirmation shown", cancel.found);
    check("confirmation names the instance", cancel.labelTexts.contains(survival));
    check("Cancel keeps the instance",
          instanceFolderExists(survival) && instanceIds().contains(survival));

    DialogAnswerer::Answer confirm(u"Delete"_s, u"d2_confirm_dialog.png"_s);
    pressDeleteWithAnswer(confirm);
    check("Delete confirmed", confirm.found);
    check("Survival folder removed", !instanceFolderExists(survival));
    check("Survival gone from sidebar", !instanceIds().contains(survival));
    // The window's selection and the saved one are read from different places, so both are
    // checked.
    check("selection moved to Halvoran Client", currentId() == mainId);
    check("saved selection is halvoran", Instances::selected() == mainId);
    saveShot(u"d3_after_delete_selected.png"_s);
}

// Removes an instance that is not selected, by calling Instances::remove() rather than pressing
// the button.
void InstanceDeletionTest::nonSelected()
{
    prepareSettingsPage({devMod, mainId});
    check("Halvoran Client selected", currentId() == mainId);
    const QPushButton *button = deleteButton();
    check("button disabled for Halvoran Client", button && !button->isEnabled());
    saveShot(u"d4_main_instance_protected.png"_s);

    Instances::Info instance;
    const bool found = Instances::find(devMod, &instance);
    check("DevMod found", found);
    // The removal is tried only when find() succeeded, so an Info that was not filled in is never
    // passed on.
    check("Instances::remove(DevMod)", found && Instances::remove(instance));
    // The removal went past the window, so its views have to be told to refresh.
    m_window.refreshInstanceViews(QString());
    check("DevMod folder removed", !instanceFolderExists(devMod));
    check("selection still Halvoran Client", currentId() == mainId);
}

// Switches from Survival to DevMod while the settings page is open, so the button must act on the
// new choice. DevMod is the selected instance when it is deleted, and the selection is expected to
// go to the main instance, not back to Survival.
void InstanceDeletionTest::nonSelectedThroughWindow()
{
    m_window.selectInstance(survival, false);
    m_window.showPage(PageKey::settings);
    m_window.selectInstance(devMod, false);
    scrollDeleteButtonIntoView();

    DialogAnswerer::Answer confirm(u"Delete"_s);
    pressDeleteWithAnswer(confirm);
    check("DevMod removed", !instanceFolderExists(devMod) && !instanceIds().contains(devMod));
    check("Survival still listed", instanceIds().contains(survival));
    check("selection fell back to Halvoran Client", currentId() == mainId);
}

// Checks that the main instance is refused on three levels: the disabled button, the slot behind
// it and Instances::remove().
void InstanceDeletionTest::last()
{
    prepareSettingsPage({mainId});
    check("only Halvoran Client listed", instanceIds() == QStringList{mainId});
    const QPushButton *button = deleteButton();
    check("button disabled", button && !button->isEnabled());

    // The button cannot be clicked; the slot behind it must still refuse.
    DialogAnswerer::Answer refusal(u"OK"_s);
    // Armed before the slot is called, because the refusal dialog keeps that call from returning
    // until it is answered.
    m_answerer.answerSoon(refusal, answerDelayMs);
    m_window.onDeleteInstance();
    check("refusal dialog shown", refusal.found);
    check("Halvoran folder still there", QFileInfo(Paths::defaultGameDir()).isDir());

    Instances::Info main;
    const bool removed = Instances::find(mainId, &main) && Instances::remove(main);
    check("Instances::remove refuses managed", !removed);
    check("only Halvoran Client listed after", instanceIds() == QStringList{mainId});
    saveShot(u"d5_last_remaining_main.png"_s);
}

void InstanceDeletionTest::running()
{
    prepareSettingsPage({survival});
    // Stands in for a game of Survival: a run with no launcher and no process.
    auto standIn = std::make_unique<RunningGame>();
    standIn->instanceId = survival;
    standIn->instanceName = survival;
    // The controller takes over ownership; the plain pointer is kept so that the run can be taken
    // out again below.
    RunningGame *run = m_window.games().add(std::move(standIn));
    check("Survival counts as running", m_window.play().isInstanceRunning(survival));

    DialogAnswerer::Answer refusal(u"OK"_s, u"d6_running_refused.png"_s);
    pressDeleteWithAnswer(refusal);
    check("refusal dialog shown", refusal.found && refusal.title.contains(u"running"_s));
    check("Survival folder kept", instanceFolderExists(survival));
    // Ends the pretence, so Survival no longer counts as running after the scenario.
    m_window.games().take(run);
}

// Opens the confirmation and leaves it to an outside driver to answer. Makes no checks of its own.
void InstanceDeletionTest::hold()
{
    prepareSettingsPage({survival});
    QPushButton *button = deleteButton();
    // The click is delayed so that it happens inside the wait below. The button is held by a
    // QPointer because it may be destroyed before the timer fires.
    QTimer::singleShot(holdClickDelayMs, &m_window, [button = QPointer<QPushButton>(button)] {
        if (button)
            button->click();
    });
    // The confirmation blocks this wait until the driver closes it.
    mockWait(holdMs);
}

// Passes hand-made entries straight to Instances::remove(). The first has an id that climbs out of
// its folder, the second a plain id with the whole data folder as its target; both must be
// refused.
void InstanceDeletionTest::guards()
{
    Instances::Info climbing;
    climbing.id = u"../halvoran"_s;
    climbing.folder = Paths::defaultGameDir();
    check("rejects id with ..", !Instances::remove(climbing));

    Instances::Info dataFolder;
    dataFolder.id = u"x"_s;
    dataFolder.folder = Paths::dataDir();
    check("rejects folder outside instances", !Instances::remove(dataFolder));
    // Looks at the disk as well, since a refusal in the return value alone would not show that the
    // folder was kept.
    check("halvoran folder intact", QFileInfo(Paths::defaultGameDir()).isDir());
}

// A failure is logged and counted but does not stop the scenario, so later checks still run and
// may fail as a result of it.
void InstanceDeletionTest::check(const char *label, bool passed)
{
    qInfo("DELTEST %s %s", passed ? "PASS" : "FAIL", label);
    if (!passed)
        ++m_failures;
}

// The outcome is just logged: a picture that could not be written does not count as a failure.
void InstanceDeletionTest::saveShot(const QString &name)
{
    mockWait(shotSettleMs);
    const ShotRun::Outcome outcome = m_shots.write(ShotGrabs::grabWhole(m_window), name);
    qInfo("DELTEST shot %s %s", outcomeWord(outcome), qPrintable(name));
}

// Selects the ids one after another, so the last one is what the page shows: {devMod, mainId} ends
// on the main instance.
void InstanceDeletionTest::prepareSettingsPage(const QStringList &ids)
{
    for (const QString &id : ids)
        m_window.selectInstance(id, false);
    m_window.showPage(PageKey::settings);
    scrollDeleteButtonIntoView();
}

void InstanceDeletionTest::scrollDeleteButtonIntoView()
{
    QWidget *button = deleteButton();
    // Climbs from the button to the nearest scroll area around it and stops there. Without a
    // button the loop does not run.
    for (QWidget *above = button ? button->parentWidget() : nullptr; above;
         above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above)) {
            // Keeps a margin of 40 pixels at the sides and 60 above and below the button.
            scroll->ensureWidgetVisible(button, 40, 60);
            return;
        }
    }
}

// The answer is scheduled before the click, as click() does not return while the dialog is open.
// The wait afterwards lets the window take in the result before the caller checks it.
void InstanceDeletionTest::pressDeleteWithAnswer(DialogAnswerer::Answer &answer)
{
    m_answerer.answerSoon(answer, answerDelayMs);
    if (QPushButton *button = deleteButton())
        button->click();
    mockWait(afterClickMs);
}

// Asks the page anew at each call and gives null when there is no settings page, so callers test
// the pointer.
QPushButton *InstanceDeletionTest::deleteButton() const
{
    const SettingsPage *page = m_window.settingsPage();
    return page ? page->deleteInstanceButton() : nullptr;
}

// Looks at the disk itself, so the check does not depend on what Instances::list() reports.
bool InstanceDeletionTest::instanceFolderExists(const QString &id) const
{
    return QFileInfo(Paths::dataDir() + u"/instances/"_s + id).isDir();
}

QString InstanceDeletionTest::currentId() const
{
    return m_window.selectedInstance().id;
}
