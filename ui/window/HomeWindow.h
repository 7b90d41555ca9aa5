#pragma once

#include "core/Account.h"
#include "core/InstanceRecord.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "game/VersionResolver.h"
#include "launch/GameLauncher.h"
#include "net/NetworkAccess.h"
#include "services/DiscordLink.h"
#include "services/HalvoranWallet.h"
#include "services/MicrosoftAuth.h"
#include "services/SkinService.h"
#include "ui/logic/BusyLocks.h"
#include "ui/window/AccountsController.h"
#include "ui/window/ConsoleController.h"
#include "ui/window/GamesController.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageTable.h"
#include "ui/window/PlayController.h"
#include "ui/window/StatusController.h"

#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class AccountsPage;
class BrowsePage;
class HomePage;
class InstancePage;
class LibraryPage;
class ModSetGameVersion;
class ContentInstaller;
class ContentTab;
struct ContentServices;
class DiscordController;
class HalvoranAccountController;
class HalvoranModSync;
class ImageLoader;
class InstanceRail;
class InstanceRemover;
class NewInstancePage;
class PlayButton;
class QAbstractButton;
class QCloseEvent;
class QStackedWidget;
class QUrl;
class SettingsPage;
class Sidebar;
class TopBar;
class UpdateController;
class Updater;
class WindowSelfTests;

struct InstanceEntry;
struct SwitcherEntry;

// The launcher's one main window and the hub of the program: it owns the network manager and
// every service, builds the sidebar, top bar, page stack, console drawer, task bar and toast,
// turns service signals into status, toasts and console lines, and runs the start-up actions.
// The state of the play flow, the game runs, the status channels, the console and the accounts
// lives in their controllers; callers reach those through the accessors below.
//
// Start-up creates exactly one, hands it the updater and either shows it or starts a self-test
// through its slots; it lives until the application exits. GUI thread only.
//
// The signal and the slots keep the order of the window's meta-object methods. The definitions
// are split over files by concern (HomeWindow.cpp is the shell; HomeWindowPlay,
// HomeWindowAccounts, HomeWindowHttp, ... hold the rest).
class HomeWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit HomeWindow(QWidget *parent = nullptr);
    ~HomeWindow() override;

Q_SIGNALS:
    void smokeFinished(bool ok, QString detail);

public Q_SLOTS:
    void showPage(QString page);
    // Self-tests started from the command line, run by the self-tests start-up hands over
    // (HomeWindowSelfTests.cpp).
    void runSmoke(bool quitWhenDone);
    void runInstallSmoke();
    void runLaunchSmoke();
    void debugCaptureState(bool running, QString subtitle, QString skinPng, double spin);
    int runMockShots(QString outDir, QString skinPng);
    int runDeleteInstanceTest(QString scenario, QString outDir);
    int runSecondTour(QString outDir);
    int runMockShotsAccount(QString outDir);
    int runMockShotsMulti(QString outDir);
    int runSyncTest(QString outDir);
    // Everyday actions.
    void onPlay();
    void onSignIn();
    void refreshAccountUi();
    void onCheckUpdates();
    void showUpdateDialog();
    void setUpdateAvailable(bool on);

private Q_SLOTS:
    // No control calls it; it keeps its place in the meta-object's slot order.
    void onOpenDataFolder();
    void onOpenInstanceFolder();
    // No control calls it; it keeps its place in the meta-object's slot order.
    void onOpenModsFolder();

public Q_SLOTS:
    void onReinstallGame();
    void onResetInstance();
    void onDeleteInstance();

private Q_SLOTS:
    void refreshDeleteInstanceUi();

public:
    void setSelfTests(std::unique_ptr<WindowSelfTests> selfTests);
    void setUpdater(Updater *updater);

    // --- The controllers, each owning its part of the window's state ---
    PlayController &play() { return *m_play; }
    GamesController &games() { return *m_games; }
    StatusController &status() { return *m_status; }
    ConsoleController &console() { return m_console; }
    AccountsController &accountsController() { return m_accounts; }
    DiscordController &discordController() const { return *m_discord; }
    HalvoranAccountController &halvoranAccountController() const { return *m_halvoranAccount; }
    UpdateController &updates() { return *m_updates; }
    // The instance rail of the sidebar and its checked state.
    InstanceRail &rail() { return *m_rail; }
    // Installs from Modrinth, one at a time; made on first use.
    ContentInstaller &installer();

    // --- Window HTTP (HomeWindowHttp.cpp) ---
    void httpGet(const QUrl &url, std::function<void(bool ok, const QByteArray &body)> done);
    void loadImage(const QString &url, std::function<void(const QImage &)> done);

    // --- Instance selection ---
    // The selected instance; a launch under way works on its own (PlayController).
    const Instances::Info &selectedInstance() const { return m_selected; }
    void selectInstance(const QString &id, bool announce);
    // The selected instance's game folder, created.
    QString selectedGameDir() const;
    // The instance switcher's rows: every instance, the selected one marked.
    QList<InstanceEntry> instanceEntries() const;
    // The current account, empty when signed out.
    const Account &account() const { return m_accounts.current(); }
    // The account switcher's rows: every account, the current one checked.
    QList<SwitcherEntry> accountEntries() const;

    // --- Pages ---
    // Which page shows.
    const PageTable &pages() const { return *m_pageTable; }
    QStackedWidget *pageStack() const { return m_pages; }
    // The sidebar's page buttons by page key.
    const QMap<QString, QAbstractButton *> &navButtons() const;
    TopBar *topBar() const { return m_topBar; }
    HomePage *homePage() const { return m_homePage; }
    // The home page's Play button.
    PlayButton *playButton() const;
    // The pages, built now if they were waiting.
    InstancePage *instancePage();
    LibraryPage *libraryPage();
    BrowsePage *browsePage();
    // The pages once built, else null.
    NewInstancePage *newInstancePage() const { return m_newInstancePage; }
    SettingsPage *settingsPage() const { return m_settingsPage; }
    AccountsPage *accountsPage() const { return m_accountsPage; }
    // Every view of the instances lists them again; the instance of id, when given, is selected.
    void refreshInstanceViews(const QString &id);
    // Copies the selected instance from the previous launcher, then shows the copy.
    void copyPendingNow();
    // A tile of the home grid or the Library: opens its instance, unless a launch of another
    // one is being prepared.
    void openInstanceTile(const QString &id);
    // The browse page on tab, aimed at the instance of instanceId, searching.
    void openBrowse(int tab, const QString &instanceId);
    // The options dialog of the selected instance (HomeWindowOptions.cpp).
    void showInstanceSettings();
    // The services and caches the content pages share, made on first use.
    ContentServices &content();
    // A content tab for the current instance, for the instance page to place; the window reloads
    // the newest one it made.
    QWidget *buildContentTab(QWidget *parent);
    // Rebuilds the content tab's list, if one exists.
    void reloadContentTab();
    // Whether a file of the instance is on its way into its trash.
    bool filesMoving(const Instances::Info &instance) const;
    // Why a Play of the instance must wait for a file of it on its way into the trash; empty
    // when none is.
    QString filesBusy(const Instances::Info &instance) const;
    // The game version an instance plays (playedGameVersion), as every view shows it.
    QString gameVersionFor(const Instances::Info &instance);
    // The content kind the next instance page opens on (0 mods, 1 resource packs, 2 shaders,
    // 3 data packs).
    void setContentKind(int kind) { m_contentKind = kind; }

    // --- Services, owned by the window and shared by its parts and pages ---
    NetworkAccess &network() { return m_network; }
    VersionResolver &versionResolver() { return m_versionResolver; }
    GameLauncher &gameLauncher() { return m_gameLauncher; }
    HalvoranModSync &modSync() { return *m_modSync; }
    DiscordLink &discordLink() { return m_discordLink; }
    HalvoranWallet &wallet() { return m_wallet; }
    // Null when start-up handed over none; not owned.
    Updater *updater() const;

protected:
    // With games running, asks the player first (GamesController::confirmWindowClose); while
    // content files are on their way into the trash, waits for them and closes after
    // (closeDuringTrashMoves); a close that goes ahead writes the settings that wait for a pause
    // (savePendingChanges).
    void closeEvent(QCloseEvent *event) override;

private:
    // --- Shell and navigation (HomeWindow.cpp, HomeWindowRail.cpp) ---
    void rebuildRailInstances();
    // Builds the first buildNow buttons (every one when negative); the rest come after.
    void rebuildRailInstances(const QList<Instances::Info> &instances, qsizetype buildNow);
    // The navigation and the rail mark the page as the one shown.
    void markPageShown(const QString &page);
    void syncRailSelection();
    void onRailClicked(const QString &id);
    // Locks or unlocks the sign-in and page buttons, as m_locks asks.
    void lockButtons(bool locked);

    // --- Instance selection and switcher ---
    // The same, picking from a listing the caller already holds.
    void selectInstance(const QString &id, bool announce, const QList<Instances::Info> &listed);
    void updateGreeting();
    void showInstanceSwitcher();
    // Deletes and resets instances; made on first use.
    InstanceRemover &remover();

    // --- Accounts (HomeWindowAccounts.cpp): the account's place in the top bar, the switcher
    // and the accounts page ---
    void showAccountSwitcher();
    QWidget *buildAccountsPage();
    // The accounts page shows the current list, account and skin again, when it is built.
    void rebuildAccountsPage();

    // --- Pages of the instances, library, settings and content (HomeWindowPages.cpp) ---
    QWidget *buildInstancePageFrame();
    QWidget *buildBrowsePage();
    QWidget *buildNewInstancePage();
    QWidget *buildSettingsPage();
    QWidget *buildLibraryPage();
    void rebuildInstancePage();
    void rebuildLibraryGrid();
    // A game of the instance started at whenMs (recorded in the store by then): the selection
    // shows it as last played.
    void noteInstanceLaunched(const QString &id, qint64 whenMs);
    void rebuildNewSources();
    void runBrowseSearch(bool more);
    void refreshBrowseTarget();
    void refreshInstallButtons();
    void syncSettingsInstance();

    // The members go in the reverse of this order, so each one comes after everything it holds
    // references to or reads in its lambdas, and goes before them. The widgets call nearly all
    // of them: ~HomeWindow deletes the widgets first.

    // Services first: the controllers below hold references to them.
    NetworkAccess m_network; // refuses hosts off this machine while the services are redirected
    MicrosoftAuth m_microsoftAuth;
    SkinService m_skinService;
    VersionResolver m_versionResolver;
    GameInstaller m_gameInstaller;
    JavaRuntime m_javaRuntime;
    GameLauncher m_gameLauncher; // kept for the launch self-test; real runs get their own
    DiscordLink m_discordLink;
    HalvoranWallet m_wallet;
    const bool m_mock;
    // Why the sign-in and page buttons are locked: each task holds and lets go its own hold.
    BusyLocks m_locks;

    AccountsController m_accounts;
    // Reads the accounts' and the wallet's tokens; the game runs lend theirs while they exist.
    ConsoleController m_console;
    // After the services, the accounts and the console, which they report through and hold
    // references to, so they go first.
    std::unique_ptr<StatusController> m_status;
    std::unique_ptr<GamesController> m_games;
    // Reports through the status and the console; a preparation reads its set folders.
    std::unique_ptr<HalvoranModSync> m_modSync;
    // The selected instance, which an attempt starts from and the rail shows.
    Instances::Info m_selected;
    // After the game runs it starts, the mod sets it chooses from and the selection.
    std::unique_ptr<PlayController> m_play;
    // These ask the play flow and the game runs, so they go before them.
    std::unique_ptr<InstanceRail> m_rail;
    std::unique_ptr<UpdateController> m_updates;
    std::unique_ptr<ImageLoader> m_images;

    // Widgets belong to the Qt parent chain and stay null until their builder sets them;
    // ~HomeWindow deletes them before any member goes.
    Sidebar *m_sidebar = nullptr;
    QStackedWidget *m_pages = nullptr;
    TopBar *m_topBar = nullptr;

    // Every page by key, with its builder and its refresh.
    std::unique_ptr<PageTable> m_pageTable;
    HomePage *m_homePage = nullptr;
    AccountsPage *m_accountsPage = nullptr;
    InstancePage *m_instancePage = nullptr;
    LibraryPage *m_libraryPage = nullptr;
    ModSetGameVersion *m_modSetGameVersion = nullptr;
    NewInstancePage *m_newInstancePage = nullptr;
    SettingsPage *m_settingsPage = nullptr;
    BrowsePage *m_browsePage = nullptr;

    QWidget *buildTopBar(QWidget *parent);
    QWidget *buildHomePage(const QImage &newsImage);
    void refreshSideColumn();
    // The page table's rows in the order of the stack.
    QList<PageTable::Page> pageRows(const QImage &newsImage);
    // The window's side of the accounts: the controller's announcements and questions.
    void connectAccounts();
    bool confirmAccountRemoval(const QString &name);
    // Both skin views show the skin, and the top bar its face until the player's own is known.
    void showSkin(const QImage &skin, bool slim);
    // Every view of an account's face draws it again: the top bar, the home side column and
    // the accounts page.
    void showFaces();
    void connectServices();
    // The window's side of the play flow and the game runs: what they ask of it
    // (HomeWindowPlay.cpp).
    void connectPlay();
    // A close while content files move into the trash: the first waits for the moves, saying
    // so; the next stops them, so that each file stays whole where it was unless it is already
    // in the trash, and the window closes once they have told where, as it does a moment after a
    // move that failed. A move stuck on a stalled disk is left behind after a while: its file is
    // still whole where it was. A close refused meanwhile (the player keeps playing) ends the
    // wait: the moves' end closes nothing, and the next close is a first one again.
    void closeDuringTrashMoves();
    // The window closes after the words of the moves' ends have been shown a moment.
    void closeOnceTold();
    // Writes the settings that wait for a pause now: on the window's close and on every other
    // way the application ends (the update's hand-over, a self-test's exit).
    void savePendingChanges();
    // The instances are listed when the constructor starts.
    void runStartupActions(const QList<Instances::Info> &instances);
    // selectInstance once the record is found: refused while a launch holds another instance,
    // else shown.
    void selectFound(const Instances::Info &found, bool announce);
    // selectInstance past its refusals: remembers the instance and shows it everywhere.
    void showSelected(const Instances::Info &found, bool announce);

    // Last, so they go before the services they hold references to.
    std::unique_ptr<HalvoranAccountController> m_halvoranAccount;
    std::unique_ptr<DiscordController> m_discord;
    std::unique_ptr<WindowSelfTests> m_selfTests;
    std::unique_ptr<ContentServices> m_content;
    QPointer<ContentTab> m_contentTab;
    std::unique_ptr<ContentInstaller> m_installer; // holds on to m_content
    // Goes first: a removal that ends later reports nothing.
    std::unique_ptr<InstanceRemover> m_remover;
    int m_contentKind = 0; // kept across instance pages
    // A close that waits for the trash moves under way; a refused close drops all of it.
    struct TrashMovesClose {
        bool armed = false;       // a close waits for the moves
        QStringList filesMoving;  // the files it waits for, to see which stayed
        bool stopped = false;     // a second close stopped them
        bool leaveBehind = false; // they did not end in time: the close goes ahead
        // The wait's timers run on it, so that they go with the wait.
        std::unique_ptr<QObject> timers = std::make_unique<QObject>();
    };
    TrashMovesClose m_trashMovesClose;
};
