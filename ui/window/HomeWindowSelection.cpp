// The selected instance, the texts that follow it or the account, and the instance switcher.
#include "ui/window/HomeWindow.h"

#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/PlayButton.h"
#include "ui/window/PageKeys.h"
#include "ui/window/TopBar.h"
#include "ui/window/pages/HomePage.h"

#include <QScreen>
#include <QStackedWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Room for the title, a few rows and the folder row, even with the Play button near the bottom
// of the screen.
constexpr int minimumSwitcherHeight = 360;

} // namespace

// Holds the selected instance in m_selected and brings the views in line when it changes. Both
// selectInstance overloads look up the id, fall back to the main instance and hand over to
// selectFound, which lets a launch attempt refuse the pick. showSelected then makes the change
// without asking, so a caller that goes to it directly skips the refusal. The switcher pop-up is
// built from instanceEntries and sends its pick back through selectInstance.
void HomeWindow::selectInstance(const QString &id, bool announce)
{
    Instances::Info found;
    if (!Instances::find(id, &found))
        Instances::find(Instances::mainId(), &found);
    selectFound(found, announce);
}

void HomeWindow::selectInstance(const QString &id, bool announce,
                                const QList<Instances::Info> &listed)
{
    const Instances::Info *picked = Instances::findIn(listed, id);
    if (!picked)
        picked = Instances::findIn(listed, Instances::mainId());
    // If the listing lacks even the main instance, an Info with default values goes on to
    // selectFound.
    selectFound(picked ? *picked : Instances::Info(), announce);
}

void HomeWindow::selectFound(const Instances::Info &found, bool announce)
{
    // A launch works on the instance of its Play press; another pick waits for its end.
    if (const QString refusal = m_play->attempt().selectionRefusal(found.id);
        !refusal.isEmpty()) {
        // A refused pick leaves m_selected and the stored selection as they were.
        m_status->showToast(refusal);
        return;
    }
    showSelected(found, announce);
}

void HomeWindow::showSelected(const Instances::Info &found, bool announce)
{
    // Comes first because the refreshes below ask the window for its selected instance and would
    // otherwise show the previous one.
    m_selected = found;
    m_rail->syncSelection();
    const Instances::Info &current = m_selected;
    Instances::setSelected(current.id);
    if (m_homePage) {
        // While a launch is under way the play button is not updated for the new selection; the
        // home page still is.
        if (!m_play->isLaunching())
            m_play->updatePlayButton();
        m_homePage->showSelected(current);
    }
    // The check also matters because rebuildInstancePage goes through the page table's ensure(),
    // which a mere change of selection should not cause for a hidden page.
    if (m_pageTable && m_pageTable->isShowing(PageKey::instance))
        rebuildInstancePage();
    refreshBrowseTarget();
    refreshDeleteInstanceUi();
    // The change is complete here. What follows only tells the player, in the console and in a
    // toast.
    if (!announce)
        return;
    m_console.append(u"launcher"_s, u"Selected instance %1 (%2)"_s.arg(
                                        current.name, Instances::displayVersion(current)));
    m_status->showToast(
        current.pending
            ? tr("%1 will be copied from your old launcher when you press Play.").arg(current.name)
            : tr("Playing %1").arg(current.name));
}

QString HomeWindow::selectedGameDir() const
{
    // An instance still in the previous launcher has no folder here yet.
    const Instances::Info &current = selectedInstance();
    return Paths::gameDirFor(current.pending ? QString() : current.gameDir);
}

void HomeWindow::updateGreeting()
{
    if (!m_topBar)
        return;
    // A name without a uuid is not enough: the greeting then gets an empty string, as it does when
    // signed out.
    const bool signedIn = !account().uuid.isEmpty() && !account().name.isEmpty();
    m_topBar->showGreeting(signedIn ? account().name : QString());
}

QList<InstanceEntry> HomeWindow::instanceEntries() const
{
    QList<InstanceEntry> entries;
    for (const Instances::Info &instance : Instances::list()) {
        InstanceEntry entry;
        entry.id = instance.id;
        entry.name = instance.name;
        entry.main = instance.isMain;
        entry.pending = instance.pending;
        // The main instance passes whatever its loader. Others need exactly "fabric" or "vanilla";
        // one with "forge" gets false, and so shows its plain version below even while pending.
        entry.supported =
            instance.isMain || instance.loader == "fabric"_L1 || instance.loader == "vanilla"_L1;
        entry.current = instance.id == selectedInstance().id;
        entry.subtitle = instance.pending && entry.supported
                             ? tr("%1 · copied on first Play").arg(Instances::displayVersion(instance))
                             : Instances::displayVersion(instance);
        entry.iconKey = resolveIconKey(instance);
        entry.iconFolder = instance.folder;
        entries.append(entry);
    }
    return entries;
}

void HomeWindow::showInstanceSwitcher()
{
    auto *popup = new InstancePopup(this);
    // Closing the pop-up deletes it together with its callbacks, so each call builds a new one and
    // keeps no pointer to it.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFixedWidth(392);
    const PlayButton *play = playButton();
    // Shifts the pop-up 18 pixels left and 12 up from the button's lower left corner: a corner at
    // (100, 600) on the screen gives (82, 588).
    const QPoint topLeft =
        play ? play->mapToGlobal(play->rect().bottomLeft()) + QPoint(-18, -12) : QPoint();
    // A long list scrolls inside the pop-up rather than running off the screen.
    if (const QScreen *screen = play ? play->screen() : nullptr)
        popup->setMaximumHeight(std::max(screen->availableGeometry().bottom() + 1 - topLeft.y(),
                                         minimumSwitcherHeight));
    // The height limit is set before the rows arrive, so adjustSize() keeps to it. With the
    // screen's bottom at 1079 and the pop-up's top at 588 it is 1080 - 588 = 492; with the top at
    // 900 only 180 would be left, and the minimum of 360 applies.
    popup->setEntries(instanceEntries());
    popup->onPick = [this](const QString &id) {
        // Asked at the moment of the pick, because a launch may have begun since the pop-up
        // opened.
        if (m_play->isLaunching() && id != selectedInstance().id) {
            m_status->showToast(tr("A game is still starting. Pick another instance in a moment."));
            return;
        }
        selectInstance(id, true);
    };
    popup->onOpenFolder = [this] { onOpenInstanceFolder(); };
    popup->adjustSize();
    // Without a button topLeft is only a default point, so the pop-up is not moved there.
    if (play)
        popup->move(topLeft);
    popup->show();
}
