// Housekeeping on instances: open their folders, download the game files again, delete an
// instance, reset an instance's game folder.
#include "ui/window/HomeWindow.h"

#include "core/FileTree.h"
#include "core/InstanceEdits.h"
#include "core/InstanceRemoval.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/window/ChoiceDialog.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

QString shownName(const Instances::Info &instance)
{
    return instance.name.isEmpty() ? QCoreApplication::translate("HomeWindow", "Halvoran Client")
                                   : instance.name;
}

} // namespace

void HomeWindow::refreshDeleteInstanceUi()
{
    if (m_settingsPage)
        m_settingsPage->showSelectedInstance(selectedInstance());
}

void HomeWindow::onOpenDataFolder()
{
    openFolder(Paths::dataDir());
}

void HomeWindow::onOpenInstanceFolder()
{
    const Instances::Info &current = selectedInstance();
    if (current.pending && !current.source.isEmpty() && QFileInfo(current.source).isDir()) {
        openFolder(current.source);
        return;
    }
    openFolder(selectedGameDir());
}

void HomeWindow::onOpenModsFolder()
{
    openFolder(selectedGameDir() + u"/mods"_s);
}

void HomeWindow::onReinstallGame()
{
    // The attempt reads the version state this would rewrite.
    if (m_play->isLaunching()) {
        m_status->showToast(tr("A game is still starting. Re-download it in a moment."));
        return;
    }
    if (m_play->isPreparing()) {
        m_status->showToast(tr("The game files are already being downloaded."));
        return;
    }
    setBusy(true, tr("Re-resolving game…"));
    m_status->setProgress(true, tr("Re-resolving game…"), 0, 0);
    play().preparePlay([this](bool ok, const PlayPreparation::Result &, const QString &error) {
        m_status->setProgress(false, QString(), 0, 0);
        if (!ok) {
            setBusy(false, error);
            m_status->showToast(error);
            return;
        }
        setBusy(false, tr("Game files ready"));
        m_status->showToast(tr("Game re-downloaded"));
    });
}

bool HomeWindow::refuseRunningDeletion(const Instances::Info &instance)
{
    if (!play().isInstanceRunning(instance.id))
        return false;
    const QString name = shownName(instance);
    showInfoDialog(this, tr("%1 is running").arg(name),
                   tr("Close the game for %1 first, then delete it. Nothing was deleted.").arg(name));
    return true;
}

void HomeWindow::onDeleteInstance()
{
    // The copy ends by listing and selecting instances; a removal under it could be undone.
    if (m_play->isCopyingPending()) {
        m_status->showToast(
            tr("An instance is being copied from your old launcher. Try again in a moment."));
        return;
    }
    const Instances::Info instance = selectedInstance();
    const QString name = shownName(instance);
    if (instance.isMain) {
        showInfoDialog(this, tr("Can't delete Halvoran Client"),
                       tr("Halvoran Client is the main instance and can't be deleted.")
                           + u"\n\n"_s
                           + tr("Use Reset instance to clear its worlds, mods and settings."));
        return;
    }
    if (instance.pending) {
        showInfoDialog(this, tr("Can't delete this instance"),
                       tr("%1 hasn't been copied into Halvoran yet, so there's nothing to delete "
                          "here.")
                           .arg(name));
        return;
    }
    if (refuseRunningDeletion(instance))
        return;
    const int answer = showChoiceDialog(
        this, tr("Delete \"%1\"?").arg(name),
        tr("Its worlds, mods, screenshots and settings will be removed from your computer. This "
           "can't be undone."),
        {tr("Delete"), tr("Cancel")}, {u"halvoranDanger"_s, u"halvoranSecondary"_s}, 1);
    if (answer != 0)
        return;
    // A game of it may have started while the dialog was open.
    if (refuseRunningDeletion(instance))
        return;
    const bool wasSelected = instance.id == selectedInstance().id;
    QString error;
    const bool takenAway = Instances::removeInBackground(
        instance, this,
        [this, name](bool, const QString &) {
            setBusy(false, tr("Deleted %1").arg(name));
            m_console.append(u"launcher"_s, u"Deleted instance %1"_s.arg(name));
            m_status->showToast(tr("Deleted %1").arg(name));
        },
        &error);
    if (!takenAway) {
        showInfoDialog(this, tr("Couldn't delete instance"),
                       error.isEmpty() ? tr("%1 couldn't be removed.").arg(name) : error);
        return;
    }
    // The instance has left the listing; its files go on a worker meanwhile.
    setBusy(true, tr("Deleting %1…").arg(name));
    if (wasSelected) {
        Instances::setSelected(Instances::mainId());
        refreshInstanceViews(Instances::mainId());
    } else {
        refreshInstanceViews(QString());
    }
    rebuildLibraryGrid();
    m_homePage->refreshInstances();
    refreshDeleteInstanceUi();
}

bool HomeWindow::refuseRunningReset(const Instances::Info &instance)
{
    if (!play().isInstanceRunning(instance.id))
        return false;
    // Files the game holds open could not be removed, and the rest would vanish under it.
    showInfoDialog(this, tr("%1 is running").arg(shownName(instance)),
                   tr("Close Minecraft first.") + u"\n\n"_s + tr("Nothing was reset."));
    return true;
}

void HomeWindow::onResetInstance()
{
    const Instances::Info instance = selectedInstance();
    const QString name = shownName(instance);
    // An instance still in the previous launcher has no folder of ours to clear, and its old
    // folder is not ours to touch.
    QString folder;
    QString refusal;
    QString ownFolder;
    if (instance.pending) {
        refusal = tr("%1 hasn't been copied into Halvoran yet, so there's nothing to reset here.")
                      .arg(name);
    } else if (instance.isMain) {
        folder = Paths::defaultGameDir();
    } else if (Instances::checkEditable(instance.id, &ownFolder, &refusal)) {
        // Only a game folder below the instance's own folder is cleared: never the folder that
        // holds its settings, never one elsewhere.
        const QString gameDir = FileTree::absoluteCleanPath(instance.gameDir);
        const QString instanceFolder = FileTree::absoluteCleanPath(ownFolder);
        if (!instance.gameDir.isEmpty() && gameDir != instanceFolder
            && FileTree::isWithin(gameDir, instanceFolder))
            folder = gameDir;
        else
            refusal = tr("%1's game folder is outside its instance folder, so it wasn't reset.")
                          .arg(name);
    }
    if (folder.isEmpty()) {
        showInfoDialog(this, tr("Can't reset this instance"), refusal);
        return;
    }
    if (refuseRunningReset(instance))
        return;
    const QString question =
        instance.isMain
            ? tr("Delete saves, configs, and extra mods in the Halvoran instance folder?") + u"\n"_s
                  + tr("Halvoran's synced mods will come back on the next Play.")
            : tr("Delete the worlds, configs and mods in %1's game folder?").arg(name);
    const bool confirmed = askYesOrCancel(this, tr("Reset instance?"),
                                          question + u"\n\n"_s + tr("This cannot be undone."));
    // A game of it may have started while the question was open.
    if (!confirmed || refuseRunningReset(instance))
        return;
    const bool emptied =
        Instances::emptyFolderInBackground(folder, this, [this](bool, const QString &) {
            setBusy(false, tr("Instance folder cleared"));
            m_status->showToast(tr("Instance reset"));
        });
    if (!emptied) {
        showInfoDialog(this, tr("Couldn't reset instance"),
                       tr("Some files in %1 couldn't be removed. Close any program that uses "
                          "them and try again.")
                           .arg(QDir::toNativeSeparators(folder)));
        m_status->setStatus(tr("Instance reset failed"));
        return;
    }
    setBusy(true, tr("Resetting instance…"));
}
