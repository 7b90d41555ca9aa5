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
#include "ui/window/PageTable.h"
#include "ui/window/PlayController.h"
#include "ui/window/StatusController.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AccountsPage;
class ClickRow;
class ContentTab;
struct ContentServices;
class DiscordController;
class HalvoranAccountController;
class HalvoranModSync;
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
class SkinView;
class Updater;
class WindowSelfTests;

namespace Pages {
struct InstanceEntry;
class RailInstance;
class UpdateDialog;
} // namespace Pages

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
    QAbstractButton *addNavButton(const QString &tooltip, const QString &iconName,
                                  const QString &page);
    // The instance rail of the sidebar and its checked state.
    void rebuildRailInstances();
    // Builds the first buildNow buttons (every one when negative) and keeps the rest in
    // railPending for addPendingRailButtons.
    void rebuildRailInstances(const QList<Instances::Info> &instances, qsizetype buildNow);
    // How many rail buttons the window's screen can show at once.
    qsizetype railButtonsOnScreen() const;
    void addRailButtons(qsizetype count);
    // Adds the pending rail buttons a batch per turn of the event loop.
    void addPendingRailButtons();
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
    void selectInstance(const QString &id, bool announce);
    // The same, picking from a listing the caller already holds.
    void selectInstance(const QString &id, bool announce, const QList<Instances::Info> &listed);
    // The selected instance's game folder, created.
    QString selectedGameDir() const;
    void updateGreeting();
    QList<Pages::InstanceEntry> instanceEntries() const;
    void showInstanceSwitcher();

    // --- Instance maintenance ---
    // Refusals with their dialog; true when the action must not go on.
    bool refuseRunningDeletion(const Instances::Info &instance);
    bool refuseRunningReset();

    // --- Accounts (HomeWindowAccounts.cpp): forwards to the accounts controller, and the
    // account's place in the top bar, the switcher and the accounts page ---
    void loadAccountSkin(bool fetch);
    void applySkinImage(const QImage &skin, bool slim);
    void applyDefaultSkin();
    QPixmap faceIcon(const Account &account, int size) const;
    void reloadAccounts();
    void fetchFaces();
    void switchAccount(const QString &uuid);
    void removeAccount(const QString &uuid);
    void showAccountSwitcher();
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

    // --- Halvoran account (HalvoranAccountController; HomeWindowWebAccount.cpp) ---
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

    // --- Update (HomeWindowUpdate.cpp) ---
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
    void refreshHomeInstances();
    void refreshInstanceViews(const QString &id);
    void rebuildInstancePage();
    void rebuildLibraryGrid();
    void rebuildNewSources();
    void runBrowseSearch(bool more);
    void refreshBrowseTarget();
    void syncSettingsInstance();

    // --- Content (HomeWindowContent.cpp) ---
    // The services and caches the content pages share, made on first use.
    ContentServices &content();
    // A content tab for the current instance, for the instance page to place; the window reloads
    // the newest one it made.
    QWidget *buildContentTab(QWidget *parent);
    // Rebuilds the content tab's list, if one exists.
    void reloadContentTab();

    // Members in declared order; widget pointers belong to the Qt parent chain and stay null
    // until the constructor or their builder sets them.
    NetworkAccess network; // refuses hosts off this machine while the services are redirected
    MicrosoftAuth microsoftAuth;
    SkinService skinService;
    VersionResolver versionResolver;
    GameInstaller gameInstaller;
    JavaRuntime javaRuntime;
    GameLauncher gameLauncher; // kept for the launch self-test; real runs get their own
    HalvoranModSync *modSync = nullptr;
    Updater *updater = nullptr; // not owned
    bool mock = false; // HALVORAN_MOCK was set when the window was created

private:
    // The accounts and the console keep their state to themselves, reached through their
    // interfaces and the forwards above.
    AccountsController accountsController;
    ConsoleController consoleController;

public:
    // Read-only views of the controllers' state for the window's parts and pages.
    const Account &account;          // the current account, empty when signed out
    const QList<Account> &accounts;  // every account, in store order
    QTextDocument *const consoleDocument; // the console's lines
    Instances::Info current;
    QMap<QString, QAbstractButton *> navButtons;
    QStackedWidget *pages = nullptr;
    QLabel *greetingLabel = nullptr;
    QLabel *accountNameLabel = nullptr;
    QLabel *accountAvatarLabel = nullptr;
    ClickRow *accountRow = nullptr;
    QPushButton *signInButton = nullptr;
    PlayButton *playButton = nullptr;
    SkinView *skinView = nullptr;
    // Settings page: the delete controls driven by refreshDeleteInstanceUi.
    QLabel *deleteInstanceInfo = nullptr;
    QPushButton *deleteInstanceButton = nullptr;
    DiscordLink discordLink;
    HalvoranWallet wallet;
    QPushButton *updatePill = nullptr;
    Pages::UpdateDialog *updateDialog = nullptr;
    bool forcedUpdate = false;
    QWidget *railHost = nullptr;
    QVBoxLayout *railLayout = nullptr;
    QList<Pages::RailInstance *> railButtons;
    QList<Instances::Info> railPending; // instances whose rail button is still to come
    QLabel *heroTag = nullptr;
    QWidget *homeGridHost = nullptr;
    QVBoxLayout *homeGridLayout = nullptr;
    QHash<QString, QImage> imageCache;
    QHash<QString, QList<std::function<void(const QImage &)>>> imageWaiters;

protected:
    // With games running, asks the player first (GamesController::confirmWindowClose).
    void closeEvent(QCloseEvent *event) override;

private:
    // Every page by key, with its builder and its refresh.
    std::unique_ptr<PageTable> pageTable;
    AccountsPage *accountsPageWidget = nullptr;

    void buildSidebar(QWidget *central);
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
    int m_contentKind = 0; // kept across instance pages
};
