#include "ui/window/InstanceRemover.h"

#include "content/TrashMoves.h"
#include "core/InstanceRemoval.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/logic/WindowText.h"
#include "ui/window/ChoiceDialog.h"

#include <utility>

using namespace Qt::StringLiterals;

InstanceRemover::InstanceRemover(Host host, QWidget *window)
    : m_host(std::move(host))
    , m_window(window)
{
}

InstanceRemover::~InstanceRemover() = default;

bool InstanceRemover::refuseRunningDeletion(const Instances::Info &instance)
{
    if (!m_host.isRunning(instance.id))
        return false;
    const QString name = shownInstanceName(instance);
    showInfoDialog(
        m_window, windowText("%1 is running").arg(name),
        windowText("Close the game for %1 first, then delete it. Nothing was deleted.").arg(name));
    return true;
}

bool InstanceRemover::refuseWhileFilesMove(const Instances::Info &instance)
{
    // The move's worker would write into the folder while it goes, and leave it behind.
    if (!m_host.filesMoving(instance))
        return false;
    m_host.toast(TrashMoves::instanceRefusal(shownInstanceName(instance)));
    return true;
}

void InstanceRemover::deleteInstance(Instances::Info instance)
{
    // The copy ends by listing and selecting instances; a removal under it could be undone.
    if (m_host.isCopying()) {
        m_host.toast(windowText(
            "An instance is being copied from your old launcher. Try again in a moment."));
        return;
    }
    const QString name = shownInstanceName(instance);
    if (instance.isMain) {
        showInfoDialog(
            m_window, windowText("Can't delete Halvoran Client"),
            windowText("Halvoran Client is the main instance and can't be deleted.") + u"\n\n"_s
                + windowText("Use Reset instance to clear its worlds, mods and settings."));
        return;
    }
    if (instance.pending) {
        showInfoDialog(m_window, windowText("Can't delete this instance"),
                       windowText("%1 hasn't been copied into Halvoran yet, so there's nothing to "
                                  "delete here.")
                           .arg(name));
        return;
    }
    if (refuseRunningDeletion(instance) || refuseWhileFilesMove(instance))
        return;
    const int answer = showChoiceDialog(
        m_window, windowText("Delete \"%1\"?").arg(name),
        windowText("Its worlds, mods, screenshots and settings will be removed from your computer. "
                   "This can't be undone."),
        {windowText("Delete"), windowText("Cancel")}, {u"halvoranDanger"_s, u"halvoranSecondary"_s},
        1);
    if (answer != 0)
        return;
    // A game of it, or an update's move of a file of it, may have started while the dialog was
    // open.
    if (refuseRunningDeletion(instance) || refuseWhileFilesMove(instance))
        return;
    QString error;
    const QString deleting = windowText("Deleting %1…").arg(name);
    const BusyLocks::Hold hold = m_host.hold(deleting);
    const bool takenAway = Instances::removeInBackground(
        instance, this,
        [this, name, hold](bool ok, const QString &leftover) {
            m_host.release(hold);
            if (ok) {
                m_host.status(windowText("Deleted %1").arg(name));
                m_host.consoleLine(u"Deleted instance %1"_s.arg(name));
                m_host.toast(windowText("Deleted %1").arg(name));
                return;
            }
            // The instance is gone from the listing either way; what stayed is hidden.
            m_host.status(windowText("Deleted %1; removing some of its files failed").arg(name));
            m_host.consoleLine(u"Deleted instance %1; %2"_s.arg(name, leftover));
            m_host.toast(windowText("Deleted %1, but some of its files stayed on the disk. %2")
                             .arg(name, leftover));
        },
        &error);
    if (!takenAway) {
        m_host.release(hold);
        showInfoDialog(m_window, windowText("Couldn't delete instance"),
                       error.isEmpty() ? windowText("%1 couldn't be removed.").arg(name) : error);
        return;
    }
    m_host.status(deleting);
    m_host.instanceRemoved(instance.id);
}

bool InstanceRemover::refuseRunningReset(const Instances::Info &instance)
{
    if (!m_host.isRunning(instance.id))
        return false;
    // Files the game holds open could not be removed, and the rest would vanish under it.
    showInfoDialog(m_window, windowText("%1 is running").arg(shownInstanceName(instance)),
                   windowText("Close Minecraft first.") + u"\n\n"_s
                       + windowText("Nothing was reset."));
    return true;
}

void InstanceRemover::resetInstance(Instances::Info instance)
{
    QString refusal;
    const QString folder = Instances::resetFolder(instance, &refusal);
    if (folder.isEmpty()) {
        showInfoDialog(m_window, windowText("Can't reset this instance"), refusal);
        return;
    }
    if (refuseRunningReset(instance) || refuseWhileFilesMove(instance))
        return;
    const QString question =
        instance.isMain
            ? windowText("Delete saves, configs, and extra mods in the Halvoran instance folder?")
                  + u"\n"_s + windowText("Halvoran's synced mods will come back on the next Play.")
            : windowText("Delete the worlds, configs and mods in %1's game folder?")
                  .arg(shownInstanceName(instance));
    const bool confirmed =
        askYesOrCancel(m_window, windowText("Reset instance?"),
                       question + u"\n\n"_s + windowText("This cannot be undone."));
    // A game of it, or an update's move of a file of it, may have started while the question was
    // open.
    if (!confirmed || refuseRunningReset(instance) || refuseWhileFilesMove(instance))
        return;
    QString error;
    const QString resetting = windowText("Resetting instance…");
    const BusyLocks::Hold hold = m_host.hold(resetting);
    const bool emptied = Instances::emptyFolderInBackground(
        folder, this,
        [this, hold](bool ok, const QString &leftover) {
            m_host.release(hold);
            if (ok) {
                m_host.status(windowText("Instance folder cleared"));
                m_host.toast(windowText("Instance reset"));
                return;
            }
            m_host.status(windowText("Instance reset; removing some files failed"));
            m_host.consoleLine(u"Reset instance; %1"_s.arg(leftover));
            m_host.toast(
                windowText("Instance reset, but some files stayed on the disk. %1").arg(leftover));
        },
        &error);
    if (!emptied) {
        m_host.release(hold);
        showInfoDialog(m_window, windowText("Couldn't reset instance"), error);
        m_host.status(windowText("Instance reset failed"));
        return;
    }
    m_host.status(resetting);
}
