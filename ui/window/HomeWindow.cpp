#include "ui/window/HomeWindow.h"

#include "content/ContentServices.h"
#include "content/DownloadLeftovers.h"
#include "content/PackWorkFolder.h"
#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"
#include "core/InstanceRemoval.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "mods/HalvoranModSync.h"
#include "net/HttpFetch.h"
#include "platform/Platform.h"
#include "ui/logic/ConsoleLineFormat.h"
#include "ui/logic/StatusRules.h"
#include "ui/logic/WindowGeometry.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/StyleSheets.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/FirstFrame.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/ScrollAreaTabStops.h"
#include "ui/widgets/ScrollWheelGuard.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/DiscordController.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/HalvoranAccountController.h"
#include "ui/window/ImageLoader.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/InstanceRemover.h"
#include "ui/window/PageKeys.h"
#include "ui/window/Sidebar.h"
#include "ui/window/TopBar.h"
#include "ui/window/UpdateController.h"
#include "ui/window/WindowSelfTests.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/NewInstancePage.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

#include <future>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

HomeWindow::HomeWindow(QWidget *parent)
    : QMainWindow(parent),
      m_microsoftAuth(&m_network),
      m_skinService(&m_network),
      m_versionResolver(&m_network),
      m_gameInstaller(&m_network),
      m_javaRuntime(&m_network),
      m_discordLink(&m_network),
      m_wallet(&m_network),
      m_mock(qEnvironmentVariableIsSet(EnvironmentVariables::mock)),
      m_accounts(m_microsoftAuth, m_skinService, m_mock,
                 {.hold = [this](const QString &words) { return m_locks.hold(words); },
                  .release = [this](BusyLocks::Hold hold) { m_locks.release(hold); }},
                 this),
      m_console([this] { return m_accounts.secrets() + m_wallet.secretTokens(); }, this),
      m_status(std::make_unique<StatusController>(this, &m_locks)),
      m_games(std::make_unique<GamesController>(m_wallet, *m_status, m_console)),
      m_modSync(std::make_unique<HalvoranModSync>(
          &m_network, Paths::dataDir(), QCoreApplication::applicationDirPath() + "/halvoran"_L1)),
      m_play(std::make_unique<PlayController>(
          m_accounts, m_microsoftAuth,
          PlayController::GameServices{
              m_versionResolver, m_gameInstaller, m_javaRuntime,
              [this] {
                  return PlayPreparation::ModSetSource{true, m_modSync->appSetDir(),
                                                       m_modSync->dataDir()};
              }},
          *m_games, *m_status, m_console,
          [this]() -> const Instances::Info & { return m_selected; },
          PlayController::Host{
              .hold = [this](const QString &words) { return m_locks.hold(words); },
              .release = [this](BusyLocks::Hold hold) { m_locks.release(hold); },
              .filesBusy = [this](const Instances::Info &instance) { return filesBusy(instance); }})),
      m_rail(std::make_unique<InstanceRail>(
          [this] { return m_selected.id; },
          [this](const QString &id) { return m_play->isInstanceRunning(id); }, nullptr)),
      m_updates(std::make_unique<UpdateController>(
          m_network, [this] { return m_play->isLaunching(); },
          [this] { return m_games->anyAlive(); }, nullptr)),
      m_images(std::make_unique<ImageLoader>(&m_network, nullptr))
{
    // Before any widget is polished: the guard sets the focus policy of the controls it keeps,
    // the tab-stop rule that of the scroll areas.
    ScrollWheelGuard::install(this);
    ScrollAreaTabStops::install(this);
    // Hundreds of instance folders take a while to read; the widgets are built meanwhile.
    std::future<QList<Instances::Info>> listing =
        std::async(std::launch::async, [] { return Instances::list(); });
    // The news picture is a large JPEG; it is decoded meanwhile as well.
    std::future<QImage> newsImage =
        std::async(std::launch::async, [] { return QImage(u":/halvoran/news-mac.jpg"_s); });
    m_halvoranAccount = std::make_unique<HalvoranAccountController>(m_wallet, &m_network, m_mock);
    connect(m_rail.get(), &InstanceRail::instanceClicked, this, &HomeWindow::onRailClicked);
    connect(m_updates.get(), &UpdateController::toastWanted, m_status.get(),
            &StatusController::showToast);
    connect(m_updates.get(), &UpdateController::pillToggled, this, &HomeWindow::refreshSideColumn);
    connect(m_halvoranAccount.get(), &HalvoranAccountController::toastWanted, m_status.get(),
            &StatusController::showToast);
    m_discord = std::make_unique<DiscordController>(m_discordLink, m_microsoftAuth, &m_network, m_mock,
                                                    [this] { return account(); });
    connect(m_discord.get(), &DiscordController::toastWanted, m_status.get(),
            &StatusController::showToast);
    connect(m_discord.get(), &DiscordController::pageWanted, this, &HomeWindow::showPage);
    connect(m_discord.get(), &DiscordController::statusWanted, this,
            [this](const QString &text, StatusKind kind) { m_status->setStatus(text, kind); });
    connect(m_discord.get(), &DiscordController::sessionRefreshed, &m_accounts,
            &AccountsController::adoptRefreshed);
    connect(m_discord.get(), &DiscordController::accountsPageStale, this,
            &HomeWindow::rebuildAccountsPage);
    setWindowTitle(u"Halvoran Launcher"_s);
    // Within the screen it opens on, even a small or highly scaled one.
    const WindowGeometry geometry =
        windowGeometryFor(screen() ? screen()->availableGeometry() : QRect());
    resize(geometry.size);
    setMinimumSize(geometry.minimum);
    move(geometry.framePosition);
    KeyboardFocusRing::install();

    // On the window, not its central widget: the menus, pop-ups and dialogs the window parents
    // take the theme from it too.
    applyWindowTheme(this, homeStyleSheet());
    auto *central = new QWidget(this);
    central->setObjectName(u"halvoranHome"_s);
    // The home widget's own background covers the whole window; filling the window beneath it
    // first doubled the work of every full repaint.
    setAttribute(Qt::WA_NoSystemBackground);
    setCentralWidget(central);
    m_halvoranAccount->setSheetParent(central);
    m_updates->setDialogParent(central);
    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_sidebar = new Sidebar({.showPage = [this](const QString &page) { showPage(page); }}, *m_rail,
                            central);
    outer->addWidget(m_sidebar);

    auto *mainColumn = new QWidget(central);
    auto *column = new QVBoxLayout(mainColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addWidget(mainColumn, 1);
    // Each part is made under its final parent: a finished tree moved under the style sheet is
    // restyled and repolished widget by widget.
    column->addWidget(buildTopBar(mainColumn));
    m_pages = new QStackedWidget(mainColumn);
    column->addWidget(m_pages, 1);
    // The console drawer comes between the pages and the task bar when it first opens.
    QFrame *taskBar = m_status->buildTaskBar(mainColumn);
    column->addWidget(taskBar);
    m_console.setDrawerAnchor(taskBar);
    m_status->buildToast(central);
    connect(m_status.get(), &StatusController::progressStep, this,
            [this](const QString &line) { m_console.append(u"launcher"_s, line); });

    m_pageTable = std::make_unique<PageTable>(m_pages, pageRows(newsImage.get()));
    m_locks.onChanged = [this](bool anyHeld) { lockButtons(anyHeld); };
    connectPlay();
    // Not every end of the application closes the window first: the update's hand-over and the
    // self-tests quit the event loop themselves.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &HomeWindow::savePendingChanges);

    connectAccounts();
    connect(&m_console, &ConsoleController::toastRequested, m_status.get(),
            &StatusController::showToast);
    connect(&m_console, &ConsoleController::pageRequested, this,
            [this] { showPage(PageKey::console); });
    connect(&m_console, &ConsoleController::openLogsRequested, this,
            [this] { openFolder(selectedGameDir() + "/logs"_L1); });
    connectServices();
    runStartupActions(listing.get());
}

HomeWindow::~HomeWindow()
{
    // A task that lets go of its lock from here on finds no buttons to unlock.
    m_locks.onChanged = {};
    // The widgets call the controllers and services, which are members; left to ~QWidget they
    // would go after every member. They go first, dialogs and pop-ups as well.
    delete takeCentralWidget();
    while (QWidget *child = findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    // The hooks point at this window; nothing may call them once it is gone.
    setRetryNoticeHook({});
    m_javaRuntime.noticeSink = {};
}

QWidget *HomeWindow::buildTopBar(QWidget *parent)
{
    TopBar::Host host{
        .signIn = [this] { onSignIn(); },
        .showAccountSwitcher = [this] { showAccountSwitcher(); },
        .showPage = [this](const QString &page) { showPage(page); },
        .selectedGameDir = [this] { return selectedGameDir(); },
        .buildStatusChip = [this](QWidget *bar) { return m_status->buildChip(bar); },
        .buildUpdatePill = [this](QWidget *bar) -> QWidget * { return m_updates->buildPill(bar); },
        .buildDiscordButton =
            [this](QWidget *bar) -> QWidget * { return m_discord->buildButton(bar); },
    };
    m_topBar = new TopBar(std::move(host), parent);
    return m_topBar;
}

void HomeWindow::connectServices()
{
    // Whether the check under way has retried: a start-up check runs in the background, so its
    // retries go to the console only, and its end says whether it reached the server.
    auto modCheckRetried = std::make_shared<bool>(false);
    connect(m_modSync.get(), &HalvoranModSync::notice, this,
            [this, modCheckRetried](const QString &line) {
                *modCheckRetried = true;
                m_console.append(u"launcher"_s, line);
            });
    connect(m_modSync.get(), &HalvoranModSync::progress, this,
            [this](const QString &line) { m_status->setStatus(line); });
    connect(m_modSync.get(), &HalvoranModSync::finished, this,
            [this, modCheckRetried](bool ok, bool changed, const QString &summary) {
                const ModCheckStatus shown =
                    modCheckEndStatus(ok, changed, summary, std::exchange(*modCheckRetried, false));
                m_status->setStatus(shown.text, shown.kind);
            });
    // Nothing of the check shows in the first frame; it and the network set-up it starts wait
    // for that frame.
    if (!m_mock)
        afterFirstFrame(centralWidget(), [this] { m_modSync->check(); });

    connect(&m_gameInstaller, &GameInstaller::notice, this,
            [this](const QString &line) { m_console.append(u"launcher"_s, line); });
    m_javaRuntime.noticeSink = [this](const QString &line) {
        m_console.append(u"launcher"_s, line);
    };
    setRetryNoticeHook([this](const QString &line) { m_console.append(u"launcher"_s, line); });
    connect(&m_gameInstaller, &GameInstaller::progress, this,
            [this](const QString &line, int done, int total) {
                m_status->setProgress(true, tr("%1 %2/%3").arg(line).arg(done).arg(total), done,
                                      total);
                m_play->showInstallProgress(line, done, total);
            });
}

void HomeWindow::runStartupActions(const QList<Instances::Info> &instances)
{
    GameLauncher::cleanupStaleSessions();
    // A deletion, reset, pack install or download a killed run left half done; the folders
    // may be large and many.
    QThreadPool::globalInstance()->start(
        [folders = QStringList{Instances::instancesDir(), QFileInfo(Paths::defaultGameDir()).path()},
         instances] {
            Instances::removeLeftovers(folders);
            PackWorkFolder::removeLeftovers(folders.first());
            DownloadLeftovers::remove(instances, Paths::gameDownloadDirs(),
                                      Instances::legacyDir());
        });
    if (!m_mock)
        m_accounts.reload();
    // One listing serves the rail and the selection. The rail shows what fits in the window in
    // the first frame and fills up after it.
    rebuildRailInstances(instances, InstanceRail::buttonsWithin(height()));
    afterFirstFrame(centralWidget(), [this] { m_rail->addPendingButtons(); });
    selectInstance(m_mock ? Instances::mainId() : Instances::selectedIn(instances), false, instances);
    updateGreeting();
    refreshAccountUi();
    m_accounts.applyDefaultSkin();
    if (!m_mock) {
        m_accounts.loadSkin(true);
        m_accounts.fetchFaces();
        if (!account().uuid.isEmpty() && !account().name.isEmpty())
            m_discordLink.refreshStatus(account());
    }
    m_console.append(u"launcher"_s, u"Halvoran Launcher %1 (build %2) ready"_s
                                        .arg(QCoreApplication::applicationVersion())
                                        .arg(BuiltinSettings::buildNumber()));
    // The home page is the first in the stack and shows already. The start-up listing fills its
    // grid: showing the page anew would read every instance folder a second time.
    m_homePage->showInstances(instances);
    markPageShown(PageKey::home);
}

QList<PageTable::Page> HomeWindow::pageRows(const QImage &newsImage)
{
    return {
        {PageKey::home, [this, newsImage] { return buildHomePage(newsImage); },
         [this] { m_homePage->refreshInstances(); }},
        {PageKey::instance, [this] { return buildInstancePageFrame(); },
         [this] { rebuildInstancePage(); }},
        {PageKey::browse, [this] { return buildBrowsePage(); },
         [this] {
             if (m_browsePage->isListEmpty())
                 runBrowseSearch(false);
         }},
        {PageKey::newInstance, [this] { return buildNewInstancePage(); },
         [this] { m_newInstancePage->refreshShown(); }},
        {PageKey::settings, [this] { return buildSettingsPage(); },
         [this] {
             syncSettingsInstance();
             refreshDeleteInstanceUi();
         }},
        {PageKey::accounts, [this] { return buildAccountsPage(); }, {}},
        {PageKey::console, [this] { return m_console.buildPage(m_pages); }, {}},
        {PageKey::library, [this] { return buildLibraryPage(); }, [this] { rebuildLibraryGrid(); }},
    };
}

void HomeWindow::showPage(QString page)
{
    m_pageTable->show(page);
    markPageShown(page);
}

const QMap<QString, QAbstractButton *> &HomeWindow::navButtons() const
{
    return m_sidebar->pageButtons();
}

void HomeWindow::markPageShown(const QString &page)
{
    for (auto it = navButtons().cbegin(); it != navButtons().cend(); ++it)
        it.value()->setChecked(it.key() == page);
    syncRailSelection();
}

void HomeWindow::lockButtons(bool locked)
{
    // The Play button is the play flow's: it follows the attempts and the runs itself.
    if (m_topBar)
        m_topBar->signInButton()->setEnabled(!locked);
    for (QAbstractButton *button : navButtons())
        button->setEnabled(!locked);
}
