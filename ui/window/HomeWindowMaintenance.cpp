// Housekeeping on instances: open their folders, download the game files again, and the
// window's side of deleting an instance and resetting its game folder (InstanceRemover).
#include "ui/window/HomeWindow.h"

#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/InstanceRemover.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

// Opens instance folders, prepares the game files again and hands deleting and resetting to an
// InstanceRemover made on first use. The actions work on the instance selected at the time of the
// call. Long work takes a hold from m_locks and gives it back when it ends, and the remover gets
// the same hold and release as callbacks.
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
    // A pending instance opens the folder it comes from, provided that is named and is a directory
    // on disk. With an empty or vanished source, the selected game folder is opened instead.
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
    // A second request would run beside the preparation already under way, so it is turned down
    // with a toast.
    if (m_play->isPreparing()) {
        m_status->showToast(tr("The game files are already being downloaded."));
        return;
    }
    const QString resolving = tr("Re-resolving game…");
    // The callback carries the hold by value, so it can release this very one after the method has
    // returned.
    const BusyLocks::Hold hold = m_locks.hold(resolving);
    m_status->setStatus(resolving);
    m_status->setProgress(true, resolving, 0, 0);
    play().preparePlay([this, hold](bool ok, const PlayPreparation::Result &, const QString &error) {
        // Progress and lock are cleared before the result is looked at. Done after the check, a
        // failed download would return early and leave both in place.
        m_status->setProgress(false, QString(), 0, 0);
        m_locks.release(hold);
        if (!ok) {
            m_status->setStatus(error);
            m_status->showToast(error);
            return;
        }
        m_status->setStatus(tr("Game files ready"));
        m_status->showToast(tr("Game re-downloaded"));
    });
}

// Makes the remover once and gives it the window's state as callbacks, so whether an instance is
// running, copying or moving files is asked afresh at each check.
InstanceRemover &HomeWindow::remover()
{
    if (!m_remover) {
        InstanceRemover::Host host{
            .isRunning = [this](const QString &id) { return m_play->isInstanceRunning(id); },
            .isCopying = [this] { return m_play->isCopyingPending(); },
            .filesMoving =
                [this](const Instances::Info &instance) { return filesMoving(instance); },
            .hold = [this](const QString &words) { return m_locks.hold(words); },
            .release = [this](BusyLocks::Hold hold) { m_locks.release(hold); },
            .status = [this](const QString &text) { m_status->setStatus(text); },
            .toast = [this](const QString &text) { m_status->showToast(text); },
            .consoleLine = [this](const QString &line) { m_console.append(u"launcher"_s, line); },
            .instanceRemoved =
                [this](const QString &id) {
                    // Removing the selected instance moves the selection to the main one before
                    // the views are refreshed, so they do not look up an id that is gone. Removing
                    // another leaves the selection as it is and passes an empty id.
                    if (id == selectedInstance().id) {
                        Instances::setSelected(Instances::mainId());
                        refreshInstanceViews(Instances::mainId());
                    } else {
                        refreshInstanceViews(QString());
                    }
                    rebuildLibraryGrid();
                    m_homePage->refreshInstances();
                },
        };
        m_remover = std::make_unique<InstanceRemover>(std::move(host), this);
    }
    return *m_remover;
}

void HomeWindow::onDeleteInstance()
{
    remover().deleteInstance(selectedInstance());
}

void HomeWindow::onResetInstance()
{
    remover().resetInstance(selectedInstance());
}
