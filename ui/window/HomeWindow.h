#pragma once

#include "core/Account.h"
#include "core/InstanceRecord.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "game/VersionResolver.h"
#include "launch/GameLauncher.h"
#include "launch/PlayPreparation.h"
#include "net/NetworkAccess.h"
#include "services/DiscordLink.h"
#include "services/HalvoranWallet.h"
#include "services/MicrosoftAuth.h"
#include "services/SkinService.h"
#include "ui/logic/DiscordPresentation.h"
#include "ui/logic/StatusKind.h"
#include "ui/window/AccountsController.h"
#include "ui/window/ConsoleController.h"
#include "ui/window/GamesController.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageTable.h"
#include "ui/window/PlayController.h"
#include "ui/window/StatusController.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AccountsPage;
class BrowsePage;
class ClickRow;
class HomeSideColumn;
class BackgroundInstanceList;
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
class NewInstancePage;
class PlayButton;
class QAbstractButton;
class QCloseEvent;
class QColor;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTextDocument;
class QUrl;
class QVBoxLayout;
class SettingsPage;
class SkinView;
class UpdateController;
class Updater;
class WindowSelfTests;

struct InstanceEntry;
struct SwitcherEntry;

// The launcher's one main window and the hub of the program: it owns the network manager and
// every service, builds the sidebar, top bar, page stack, console drawer, task bar and toast,
// turns service signals into status, toasts and console lines, and runs the start-up actions.
// The state of the play flow, the game runs and the status channels lives in their controllers
// (PlayController, GamesController, StatusController); the window forwards to them.
//
// Start-up creates exactly one, hands it the updater and either shows it or starts a self-test
// through its slots; it lives until the application exits. GUI thread only.
//
// The self-tests call the meta-object's methods by index: keep the signal and slots below in
// their order. The definitions are split over files by concern (HomeWindow.cpp is the shell;
// HomeWindowStatus, HomeWindowConsole, HomeWindowHttp, ... hold the rest).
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
    int runMockShots314(QString outDir);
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
    void onOpenDataFolder();
    void onOpenInstanceFolder();
    void onOpenModsFolder();
    void onReinstallGame();
    void onClearInstance();
    void onDeleteInstance();
    void refreshDeleteInstanceUi();

public:
    // --- Shell and navigation (HomeWindow.cpp, HomeWindowRail.cpp) ---
    // The instance rail of the sidebar and its checked state (InstanceRail).
    InstanceRail &rail() { return *m_rail; }
    void rebuildRailInstances();
    // Builds the first buildNow buttons (every one when negative); the rest come after.
    void rebuildRailInstances(const QList<Instances::Info> &instances, qsizetype buildNow);
    // How many rail buttons the window's screen can show at once.
    qsizetype railButtonsOnScreen() const;
    void syncRailSelection();
    void onRailClicked(const QString &id);

    // --- Status, busy state, progress and toasts (HomeWindowStatus.cpp) ---
    // The controllers of the play flow, the game runs and the status channels; the functions of
    // these sections forward to them.
    PlayController &play() { return *playController; }
    GamesController &games() { return *gamesController; }
    StatusController &status() { return *statusController; }
    // The kind follows from the text.
    void setStatus(const QString &text);
    void setStatus(const QString &text, StatusKind kind);
    void setBusy(bool busy, const QString &status);
    void setProgress(bool active, const QString &line, int done, int total);
    void showToast(const QString &text);

    // --- Console (HomeWindowConsole.cpp): forwards to the console controller ---
    ConsoleController &console() { return consoleController; }
    void appendConsoleLine(const QString &source, const QString &line);
    QString redactSecrets(const QString &line) const;
    QWidget *buildConsolePage();
    void setConsoleStatus(const QString &text, const QColor &colour);
    void showConsoleDrawer(bool show, bool animate);

    // --- Window HTTP (HomeWindowHttp.cpp) ---
    void httpGet(const QUrl &url, std::function<void(bool ok, const QByteArray &body)> done);
    void httpPostJson(const QUrl &url, const QByteArray &body,
                      std::function<void(bool ok, const QByteArray &body)> done);
    void loadImage(const QString &url, std::function<void(const QImage &)> done);

    // --- Play flow (PlayController) ---
    void beginLaunch();
    // failed, when given, runs after a failed copy has ended the launch.
    void copyPendingThen(std::function<void()> next,
                         std::function<void(const QString &error)> failed = {});
    void launchSelected();
    void preparePlay(PlayPreparation::Done done);
    // The mod-set folder the last play preparation chose for the selected instance, else empty.
    QString syncedModsRootFor() const;
    void startGame(bool ok, const PlayPreparation::Result &prepared, const QString &error);
    void finishLaunch(bool ok, const QString &message);
    void updatePlayButton();
    QString playSubtitle() const;

    // --- Running games (GamesController) ---
    bool anyGameRunning() const;
    int runningCountFor(const QString &instanceId) const;
    // A live run of the instance, or a launch of it under way.
    bool isInstanceRunning(const QString &instanceId) const;
    void stopGame(int number);
    void stopInstanceGames(const QString &instanceId);
    void appendGameLine(RunningGame *run, const QString &source, const QString &line);
    void onGameExited(RunningGame *run, int exitCode);
    void showGameClosedDialog(RunningGame *run, int exitCode);
    // The account tokens of the runs, hidden in every console line.
    QStringList runningGameSecrets() const;

    // --- Instance selection and switcher ---
    // The selected instance; a launch under way works on its own (PlayController).
    const Instances::Info &selectedInstance() const { return m_rail->selected(); }
    void selectInstance(const QString &id, bool announce);
    // The same, picking from a listing the caller already holds.
    void selectInstance(const QString &id, bool announce, const QList<Instances::Info> &listed);
    // The selected instance's game folder, created.
    QString selectedGameDir() const;
    void updateGreeting();
    QList<InstanceEntry> instanceEntries() const;
    void showInstanceSwitcher();

    // --- Instance maintenance ---
    // Refusals with their dialog; true when the action must not go on.
    bool refuseRunningDeletion(const Instances::Info &instance);
    bool refuseRunningReset(const Instances::Info &instance);

    // --- Accounts (HomeWindowAccounts.cpp): forwards to the accounts controller, and the
    // account's place in the top bar, the switcher and the accounts page ---
    void loadAccountSkin(bool fetch);
    void applySkinImage(const QImage &skin, bool slim);
    void applyDefaultSkin();
    QPixmap faceIcon(const Account &account, int size) const;
    void reloadAccounts();
    void fetchFaces();
    void switchAccount(const QString &uuid);
    // The account joins the list and becomes current for this run only; nothing is saved.
    void useAccountForThisRun(const Account &account);
    void removeAccount(const QString &uuid);
    // The account switcher's rows: every account, the current one checked.
    QList<SwitcherEntry> accountEntries() const;
    void showAccountSwitcher();
    // Mock mode only: made-up accounts and their skins replace the list in memory (the first
    // becomes current) until the process ends; nothing is stored or announced.
    void showMockAccounts(const QList<Account> &accounts, const QHash<QString, QImage> &skins);
    QWidget *buildAccountsPage();
    // The accounts page shows the current list, account and skin again, when it is built.
    void rebuildAccountsPage();
    // The accounts page once built, else null.
    AccountsPage *accountsPage() const { return accountsPageWidget; }

    // --- Discord (DiscordController; HomeWindowDiscord.cpp) ---
    DiscordController &discordController() const { return *m_discord; }
    void onDiscordClicked();
    void startDiscordLink();
    void showDiscordPopup();
    void updateDiscordUi();
    // The link status as the window's presentation rules read it.
    DiscordView discordView() const;
    // A change of the current account starts from an empty link status, announced at once.
    void resetDiscordState();
    // The current account and its list entries take the fields of a refreshed session.
    void adoptRefreshedAccount(const Account &refreshed);

    // --- Halvoran account (HalvoranAccountController; HomeWindowHalvoranAccount.cpp) ---
    HalvoranAccountController &halvoranAccountController() const { return *m_halvoranAccount; }
    QFrame *buildHalvoranAccountCard(QWidget *parent);
    void applyWalletSnapshot(const HalvoranWallet::Snapshot &snapshot);
    void refreshHalvoranAccountCard();
    void startWebSignIn(const QString &provider, const QString &email);
    void loadWalletAvatar(const QString &name, const QString &url);
    void showHalvoranSheet(bool signUp);
    void onWalletSignedIn(bool signedIn);

    // --- Self-tests (HomeWindowSelfTests.cpp) ---
    void setSelfTests(std::unique_ptr<WindowSelfTests> selfTests);

    // --- Update (UpdateController; HomeWindowUpdate.cpp) ---
    UpdateController &updates() { return *m_updates; }
    void setUpdater(Updater *updater);
    // What the update dialog's Update does: refuse while a game runs, install, or check again.
    void onUpdateChosen();

    // --- Pages of the instances, library, settings and content (HomeWindowPages.cpp) ---
    QWidget *buildHomeSide(QWidget *parent);
    void refreshSideColumn();
    QWidget *buildInstancePageFrame();
    QWidget *buildBrowsePage();
    QWidget *buildNewInstancePage();
    QWidget *buildSettingsPage();
    QWidget *buildLibraryPage();
    // The pages, built now if they were waiting.
    InstancePage *instancePage();
    LibraryPage *libraryPage();
    HomeSideColumn *homeSide() const { return m_homeSide; }
    void refreshHomeInstances();
    void refreshInstanceViews(const QString &id);
    void rebuildInstancePage();
    void rebuildLibraryGrid();
    // The game version an instance plays (playedGameVersion), as every view shows it.
    QString gameVersionFor(const Instances::Info &instance);
    // Copies the selected instance from the previous launcher, then shows the copy.
    void copyPendingNow();
    // A game of the instance started at whenMs (recorded in the store by then): the selection
    // shows it as last played.
    void noteInstanceLaunched(const QString &id, qint64 whenMs);
    // A tile of the home grid or the Library: opens its instance, unless a launch of another
    // one is being prepared.
    void openInstanceTile(const QString &id);
    void openBrowse(int tab, const QString &instanceId);
    // The new-instance page (HomeWindowNewInstance.cpp).
    void rebuildNewSources();
    void showNewInstanceStep(int step);
    void finishNewInstance();
    // The new-instance page once built, else null.
    NewInstancePage *newInstancePage() const { return newInstancePageWidget; }
    // The browse page (HomeWindowBrowse.cpp): built now if it was waiting.
    BrowsePage *browsePage();
    void runBrowseSearch(bool more);
    void refreshBrowseTarget();
    void refreshInstallButtons();
    // The instance installs from the browse page land in.
    Instances::Info browseTarget();
    void syncSettingsInstance();
    // The options dialog of the selected instance (HomeWindowOptions.cpp).
    void showInstanceSettings();
    // The settings page once built, else null.
    SettingsPage *settingsPage() const { return settingsPageWidget; }

    // --- Content (HomeWindowContent.cpp) ---
    // The services and caches the content pages share, made on first use.
    ContentServices &content();
    // A content tab for the current instance, for the instance page to place; the window reloads
    // the newest one it made.
    QWidget *buildContentTab(QWidget *parent);
    // Rebuilds the content tab's list, if one exists.
    void reloadContentTab();
    // Installs from Modrinth (ContentInstaller): a result card's project into the install
    // target, or a chosen modpack version as a new instance; one at a time.
    ContentInstaller &installer();
    void installProject(const QJsonObject &hit, QPushButton *button);
    void installModpack(const QJsonObject &hit, const QJsonObject &version, QPushButton *button);
    bool installBusy() const;
    // The content kind the next instance page opens on (0 mods, 1 resource packs, 2 shaders,
    // 3 data packs).
    void setContentKind(int kind) { m_contentKind = kind; }

    // --- Services, owned by the window and shared by its parts and pages ---
    NetworkAccess &network() { return m_network; }
    MicrosoftAuth &microsoftAuth() { return m_microsoftAuth; }
    SkinService &skinService() { return m_skinService; }
    VersionResolver &versionResolver() { return m_versionResolver; }
    GameInstaller &gameInstaller() { return m_gameInstaller; }
    JavaRuntime &javaRuntime() { return m_javaRuntime; }
    GameLauncher &gameLauncher() { return m_gameLauncher; }
    HalvoranModSync &modSync() { return *m_modSync; }
    DiscordLink &discordLink() { return m_discordLink; }
    HalvoranWallet &wallet() { return m_wallet; }
    // Null when start-up handed over none; not owned.
    Updater *updater() const;
    // HALVORAN_MOCK was set when the window was created: no request leaves it.
    bool isMock() const { return mock; }

    // --- Read-only views of the accounts and the console ---
    // The current account, empty when signed out.
    const Account &account() const { return accountsController.current(); }
    // Every account, in store order.
    const QList<Account> &accounts() const { return accountsController.list(); }
    QTextDocument *consoleDocument() const { return consoleController.document(); }

    // --- Parts of the shell; null until the constructor or their builder made them ---
    QStackedWidget *pageStack() const { return m_pages; }
    // The sidebar's page buttons by page key.
    const QMap<QString, QAbstractButton *> &navButtons() const { return m_navButtons; }
    QLabel *greetingLabel() const { return m_greetingLabel; }
    ClickRow *accountRow() const { return m_accountRow; }
    QLabel *accountNameLabel() const { return m_accountNameLabel; }
    QLabel *accountAvatarLabel() const { return m_accountAvatarLabel; }
    QPushButton *signInButton() const { return m_signInButton; }
    PlayButton *playButton() const { return m_playButton; }
    SkinView *skinView() const { return m_skinView; }


protected:
    // With games running, asks the player first (GamesController::confirmWindowClose); a
    // close that goes ahead writes the settings that wait for a pause.
    void closeEvent(QCloseEvent *event) override;

private:
    // Services first: the controllers below hold references to them.
    NetworkAccess m_network; // refuses hosts off this machine while the services are redirected
    MicrosoftAuth m_microsoftAuth;
    SkinService m_skinService;
    VersionResolver m_versionResolver;
    GameInstaller m_gameInstaller;
    JavaRuntime m_javaRuntime;
    GameLauncher m_gameLauncher; // kept for the launch self-test; real runs get their own
    HalvoranModSync *m_modSync = nullptr; // a child, made by connectServices
    DiscordLink m_discordLink;
    HalvoranWallet m_wallet;
    const bool mock;

    AccountsController accountsController;
    ConsoleController consoleController;
    std::unique_ptr<InstanceRail> m_rail;
    std::unique_ptr<UpdateController> m_updates;
    std::unique_ptr<ImageLoader> m_images;

    // Widgets belong to the Qt parent chain and stay null until their builder sets them.
    QMap<QString, QAbstractButton *> m_navButtons;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_greetingLabel = nullptr;
    ClickRow *m_accountRow = nullptr;
    QLabel *m_accountNameLabel = nullptr;
    QLabel *m_accountAvatarLabel = nullptr;
    QPushButton *m_signInButton = nullptr;
    PlayButton *m_playButton = nullptr;
    SkinView *m_skinView = nullptr;
    QLabel *m_heroTag = nullptr;
    QWidget *m_homeGridHost = nullptr;
    QVBoxLayout *m_homeGridLayout = nullptr;

    // Every page by key, with its builder and its refresh.
    std::unique_ptr<PageTable> pageTable;
    AccountsPage *accountsPageWidget = nullptr;
    InstancePage *m_instancePage = nullptr;
    LibraryPage *m_libraryPage = nullptr;
    HomeSideColumn *m_homeSide = nullptr;
    ModSetGameVersion *m_modSetGameVersion = nullptr;
    BackgroundInstanceList *m_homeListing = nullptr;
    NewInstancePage *newInstancePageWidget = nullptr;
    SettingsPage *settingsPageWidget = nullptr;
    BrowsePage *m_browsePage = nullptr;

    void buildSidebar(QWidget *central);
    // A sidebar button that shows page, kept in the page buttons by its key.
    QAbstractButton *addNavButton(const QString &tooltip, const QString &iconName,
                                  const QString &page);
    QWidget *buildTopBar(QWidget *parent);
    QWidget *buildHomePage(const QImage &newsImage);
    // The page table's rows in the order of the stack.
    QList<PageTable::Page> pageRows(const QImage &newsImage);
    // The window's side of the accounts: the controller's announcements and questions.
    void connectAccounts();
    bool confirmAccountRemoval(const QString &name);
    // Both skin views and the top bar's avatar show the skin.
    void showSkin(const QImage &skin, bool slim);
    QFrame *buildNewsCard(QWidget *parent, const QImage &image);
    void connectServices();
    // The instances are listed when the constructor starts.
    void runStartupActions(const QList<Instances::Info> &instances);
    // selectInstance past its refusals: remembers the instance and shows it everywhere.
    void showSelected(const Instances::Info &found, bool announce);

    // Made first, so every builder and service connection finds them; owned as children.
    StatusController *statusController;
    GamesController *gamesController;
    PlayController *playController;
    // Last, so they go before the services they hold references to.
    std::unique_ptr<HalvoranAccountController> m_halvoranAccount;
    std::unique_ptr<DiscordController> m_discord;
    std::unique_ptr<WindowSelfTests> m_selfTests;
    std::unique_ptr<ContentServices> m_content;
    QPointer<ContentTab> m_contentTab;
    std::unique_ptr<ContentInstaller> m_installer; // holds on to m_content
    int m_contentKind = 0; // kept across instance pages
};
