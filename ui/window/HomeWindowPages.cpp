// The window's side of the instance pages, the Library and the home page's grid and column:
// building them with what they need of the window, and the forwards callers name.
#include "ui/window/HomeWindow.h"

#include "content/TrashMoves.h"
#include "core/BuiltinSettings.h"
#include "core/Instances.h"
#include "game/PlatformRules.h"
#include "mods/HalvoranModSync.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/logic/MainInstanceVersions.h"
#include "ui/logic/ModSetGameVersion.h"
#include "ui/logic/Updater.h"
#include "ui/window/DiscordController.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/HalvoranAccountController.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"
#include "ui/window/UpdateController.h"
#include "ui/window/pages/HalvoranAccountCard.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/LibraryPage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QStackedWidget>
#include <QUrl>

#include <utility>

using namespace Qt::StringLiterals;

// Builds the home, instance, settings and library pages and wires them to the window with
// callbacks that read its state at the moment they are called. The builders store the page
// pointers, and instancePage() and libraryPage() go through the page table before they return one.
// After an instance is made or changed, refreshInstanceViews carries a single listing to the rail
// and the selection, then refreshes the views that depend on them. The game version those views
// show comes from gameVersionFor, which picks between the play controller and the mod set.
QWidget *HomeWindow::buildHomePage(const QImage &newsImage)
{
    HomePage::Host host{
        .play = [this] { onPlay(); },
        .showInstanceSwitcher = [this] { showInstanceSwitcher(); },
        .showPage = [this](const QString &page) { showPage(page); },
        .openInstance = [this](const QString &id) { openInstanceTile(id); },
        .currentId = [this] { return selectedInstance().id; },
    };
    HomeSideColumn::Host side;
    side.account = [this] { return account(); };
    side.face = [this](const Account &shown, int size) { return m_accounts.face(shown, size); };
    side.updateState = [this] {
        const Updater *handedOver = updater();
        // A forced update counts as Ready even while no updater has been handed over. With
        // neither, the null check below ends in Unknown.
        if (m_updates->isForced() || (handedOver && handedOver->isUpdateAvailable()))
            return HomeSideColumn::UpdateState::Ready;
        return handedOver && handedOver->isKnownUpToDate() ? HomeSideColumn::UpdateState::UpToDate
                                                           : HomeSideColumn::UpdateState::Unknown;
    };
    side.buildWebAccountCard = [this](QWidget *cardParent) {
        return m_halvoranAccount->buildCard(cardParent);
    };
    side.signIn = [this] { onSignIn(); };
    side.signInWaiting = [this] { return m_accounts.isSignInWaiting(); };
    side.showPage = [this](const QString &page) { showPage(page); };
    side.checkUpdates = [this] { onCheckUpdates(); };
    side.discord = [this] { m_discord->onButtonClicked(); };
    side.openInstanceFolder = [this] { onOpenInstanceFolder(); };
    m_homePage = new HomePage(std::move(host), std::move(side), newsImage, m_pages);
    return m_homePage;
}

// Null until buildHomePage has stored the page, so callers have to check the result, as
// showInstanceSwitcher does.
PlayButton *HomeWindow::playButton() const
{
    return m_homePage ? m_homePage->playButton() : nullptr;
}

void HomeWindow::refreshSideColumn()
{
    // Before the home page exists there is nothing to refresh, so callers such as setUpdater may
    // come early.
    if (m_homePage)
        m_homePage->sideColumn()->refresh();
}

QWidget *HomeWindow::buildInstancePageFrame()
{
    InstancePage::Host host;
    host.current = [this] { return selectedInstance(); };
    host.runState = [this](const QString &id) {
        // Put together anew on each call from the live games of this id, the instance of the
        // launch attempt and the pending copy, so the page need not track any of the three.
        return InstanceRunState{games().aliveCountFor(id), play().attempt().instanceId(),
                                play().isCopyingPending()};
    };
    host.gameVersion = [this](const Instances::Info &instance) { return gameVersionFor(instance); };
    host.play = [this] { onPlay(); };
    host.stopGames = [this](const QString &id) { games().stopInstance(id); };
    host.showOptions = [this] { showInstanceSettings(); };
    host.openGameFolder = [this] { onOpenInstanceFolder(); };
    host.openBrowse = [this](int tab, const QString &id) { openBrowse(tab, id); };
    host.syncMods = [this] {
        m_modSync->check();
        // Only the host of the site's address goes into the toast, without scheme or path.
        m_status->showToast(tr("Checking %1 for the latest Halvoran mods…")
                                .arg(QUrl(BuiltinSettings::makerWebSite()).host()));
    };
    host.copyNow = [this] { copyPendingNow(); };
    host.buildContent = [this](QWidget *parent) { return buildContentTab(parent); };
    m_instancePage = new InstancePage(std::move(host), m_pages);
    // The page is the receiver, so Qt drops this connection when the page is destroyed.
    connect(m_play.get(), &PlayController::copyingChanged, m_instancePage,
            &InstancePage::followRunState);
    return m_instancePage;
}

InstancePage *HomeWindow::instancePage()
{
    // This has to come before the pointer is read: m_instancePage is set only by
    // buildInstancePageFrame, which may not have run yet.
    m_pageTable->ensure(PageKey::instance);
    return m_instancePage;
}

QWidget *HomeWindow::buildSettingsPage()
{
    SettingsPageActions actions;
    actions.checkForUpdates = [this] { onCheckUpdates(); };
    actions.showPage = [this](const QString &key) { showPage(key); };
    actions.redownloadGame = [this] { onReinstallGame(); };
    actions.resetInstance = [this] { onResetInstance(); };
    actions.deleteInstance = [this] { onDeleteInstance(); };
    actions.toast = [this](const QString &text) { m_status->showToast(text); };
    actions.selectedGameDir = [this] { return selectedGameDir(); };
    GameVersionCardServices versions;
    versions.get = [this](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
        httpGet(url, std::move(done));
    };
    versions.isRunning = [this](const QString &id) { return play().isInstanceRunning(id); };
    versions.gameVersion = [this](const Instances::Info &instance) {
        return gameVersionFor(instance);
    };
    versions.readMainLoaderVersion = [this](QObject *context, auto done) {
        // The inner lambda takes over done, so it stays alive for as long as the reader holds the
        // callback. Of the two strings reported, only the loader is passed on.
        readMainInstanceVersions(&modSync(), context,
                                 [done = std::move(done)](const QString &, const QString &loader) {
                                     done(loader);
                                 });
    };
    // The selection stays what the player picked in the sidebar; the changed instance is read
    // again when it is the selected one.
    versions.applied = [this](const QString &id) {
        // An empty id leaves the selection alone. With A selected and B changed, the call gets an
        // empty string and A is kept as it is; with A itself changed, A is taken again from the
        // new listing.
        refreshInstanceViews(id == selectedInstance().id ? id : QString());
    };
    versions.toast = [this](const QString &text) { m_status->showToast(text); };
    m_settingsPage =
        new SettingsPage(std::move(actions), std::move(versions), totalRamMb(), m_pages);
    // The new page is filled here with the account, the instances and the delete state.
    // m_settingsPage must be set by now, because syncSettingsInstance does nothing while it is
    // null.
    m_settingsPage->showAccount(account());
    syncSettingsInstance();
    refreshDeleteInstanceUi();
    return m_settingsPage;
}

QWidget *HomeWindow::buildLibraryPage()
{
    LibraryPage::Host host;
    host.currentId = [this] { return selectedInstance().id; };
    host.openInstance = [this](const QString &id) { openInstanceTile(id); };
    host.newInstance = [this] { showPage(PageKey::newInstance); };
    m_libraryPage = new LibraryPage(std::move(host), m_pages);
    return m_libraryPage;
}

LibraryPage *HomeWindow::libraryPage()
{
    // As in instancePage(), the table comes first, because m_libraryPage is set only by
    // buildLibraryPage.
    m_pageTable->ensure(PageKey::library);
    return m_libraryPage;
}

void HomeWindow::openInstanceTile(const QString &id)
{
    // selectInstance can refuse a pick too, but it returns nothing, so showPage would still run
    // and open the page of the old selection. Returning here prevents both steps.
    if (play().isLaunching() && id != selectedInstance().id) {
        m_status->showToast(tr("A game is still starting. Pick another instance in a moment."));
        return;
    }
    selectInstance(id, false);
    showPage(PageKey::instance);
}

// Refreshes what depends on the instances after one was made, changed or removed. An empty id
// keeps the selection. A listed id goes straight to showSelected, past the launch check. An id
// that is not in the listing goes to selectInstance, which falls back to the main instance.
void HomeWindow::refreshInstanceViews(const QString &id)
{
    // One listing serves the rail and the selection.
    const QList<Instances::Info> listed = Instances::list();
    rebuildRailInstances(listed, -1);
    // The player has just made or changed this instance, so it is shown even while another one
    // is being launched: the launch keeps the instance of its Play press.
    if (const Instances::Info *changed = id.isEmpty() ? nullptr : Instances::findIn(listed, id))
        showSelected(*changed, false);
    else if (!id.isEmpty())
        selectInstance(id, false, listed);
    // showSelected rebuilds the instance page only while it is showing, and is not called for an
    // empty id. This call covers the other cases.
    rebuildInstancePage();
    rebuildNewSources();
    refreshBrowseTarget();
    syncSettingsInstance();
    refreshDeleteInstanceUi();
}

void HomeWindow::rebuildInstancePage()
{
    instancePage()->rebuild();
}

void HomeWindow::rebuildLibraryGrid()
{
    libraryPage()->rebuildGrid();
}

// Asks the play controller first: its resolved version, or an instance other than the main one,
// settles the answer without the mod set. Only a main instance with no resolved version yet falls
// through to ModSetGameVersion.
QString HomeWindow::gameVersionFor(const Instances::Info &instance)
{
    if (!instance.isMain || !play().mainResolvedVersion().isEmpty())
        return playedGameVersion(instance, play().mainResolvedVersion(), QString());
    // Made on first need and then kept, so the two connections below are made once. Made on every
    // call, they would pile up and repeat the refresh.
    if (!m_modSetGameVersion) {
        m_modSetGameVersion =
            new ModSetGameVersion(m_modSync->appSetDir(), m_modSync->dataDir(), this);
        // A finished sync may have changed the set, so the version read before it is forgotten.
        connect(m_modSync.get(), &HalvoranModSync::finished, m_modSetGameVersion,
                &ModSetGameVersion::forget);
        // The views asked before the answer was known.
        connect(m_modSetGameVersion, &ModSetGameVersion::changed, this, [this] {
            // Only the main instance takes its version from the mod set, so the page of another
            // one has nothing new to show. A hidden page is left alone.
            if (selectedInstance().isMain && m_pageTable->isShowing(PageKey::instance))
                rebuildInstancePage();
            syncSettingsInstance();
        });
    }
    // The empty second argument loses nothing: this line is reached only when
    // mainResolvedVersion() is empty.
    return playedGameVersion(instance, QString(), m_modSetGameVersion->value());
}

void HomeWindow::copyPendingNow()
{
    // Any live game blocks the copy, not just one of the selected instance.
    if (play().isLaunching() || games().anyAlive()) {
        m_status->showToast(tr("Close Minecraft first."));
        return;
    }
    // A second press during a copy, or a press for an instance that is no longer pending, ends
    // here without a message.
    if (play().isCopyingPending() || !selectedInstance().pending)
        return;
    // The copy would take the file along, or the part of it already in the trash.
    if (filesMoving(selectedInstance())) {
        m_status->showToast(TrashMoves::instanceRefusal(shownInstanceName(selectedInstance())));
        return;
    }
    // Taken by value now, because the failure callback may run after the selection has moved on.
    // The success callback reads the selection at its own time instead.
    const QString name = selectedInstance().name;
    play().copyPendingThen(
        [this] {
            m_status->setProgress(false, QString(), 0, 0);
            refreshInstanceViews(selectedInstance().id);
            m_status->showToast(tr("Copied %1 into Halvoran").arg(selectedInstance().name));
        },
        [this, name](const QString &error) {
            m_status->showToast(tr("Couldn't copy %1: %2").arg(name, error));
        });
}

void HomeWindow::noteInstanceLaunched(const QString &id, qint64 whenMs)
{
    // m_selected is a copy, so it would keep the old launch time until the next showSelected. A
    // launch of another instance does not concern it.
    if (m_selected.id == id)
        m_selected.lastLaunchTime = whenMs;
}

void HomeWindow::syncSettingsInstance()
{
    // The settings page may not be built yet. buildSettingsPage calls this once it is, so an early
    // call that did nothing is made up for.
    if (m_settingsPage)
        m_settingsPage->versionCard()->syncInstances();
}
