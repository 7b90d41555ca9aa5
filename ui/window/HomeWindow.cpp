#include "ui/window/HomeWindow.h"

#include "content/ContentDownload.h"
#include "content/ContentFolders.h"
#include "content/ContentServices.h"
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
#include "ui/theme/MoonLogo.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/BrandGlyphs.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/CompactToolButtons.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/FirstFrame.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/MoonClearance.h"
#include "ui/widgets/NewsCard.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/RailButton.h"
#include "ui/widgets/ScrollWheelGuard.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/VerticalScrollArea.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/DiscordController.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/HalvoranAccountController.h"
#include "ui/window/ImageLoader.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/UpdateController.h"
#include "ui/window/WindowSelfTests.h"
#include "ui/window/pages/NewInstancePage.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QThreadPool>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <future>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// One tool button of the top bar: with a menu it opens the menu, else it runs the action.
QToolButton *addTopBarButton(QWidget *topBar, const QString &text, const QString &iconName,
                             QMenu *menu, const std::function<void()> &action)
{
    auto *button = new QToolButton(topBar);
    button->setObjectName(u"halvoranSecondary"_s);
    button->setText(text);
    button->setIcon(makeIcon(iconName, textColor, 16));
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFixedHeight(36);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        u"QToolButton { padding: 0 12px; font-size: 13px; font-weight: 600; }"_s);
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
    } else {
        QObject::connect(button, &QToolButton::clicked, topBar, [action] { action(); });
    }
    topBar->layout()->addWidget(button);
    return button;
}

QFrame *makeSeparator(QWidget *parent)
{
    auto *separator = new QFrame(parent);
    separator->setObjectName(u"halvoranSep"_s);
    separator->setFixedSize(28, 1);
    return separator;
}

} // namespace

HomeWindow::HomeWindow(QWidget *parent)
    : QMainWindow(parent),
      m_microsoftAuth(&m_network),
      m_skinService(&m_network),
      m_versionResolver(&m_network),
      m_gameInstaller(&m_network),
      m_javaRuntime(&m_network),
      m_discordLink(&m_network),
      m_wallet(&m_network),
      mock(qEnvironmentVariableIsSet(EnvironmentVariables::mock)),
      accountsController(m_microsoftAuth, m_skinService, mock, this),
      consoleController(
          [this] {
              // A run keeps the token it was started with, which a later account change forgets.
              return accountsController.secrets() + runningGameSecrets() + m_wallet.secretTokens();
          },
          this),
      m_rail(std::make_unique<InstanceRail>(
          [this](const QString &id) { return isInstanceRunning(id); }, nullptr)),
      m_updates(std::make_unique<UpdateController>(
          m_network, [this] { return playController->isLaunching(); },
          [this] { return anyGameRunning(); }, nullptr)),
      m_images(std::make_unique<ImageLoader>(&m_network, nullptr)),
      statusController(new StatusController(this)),
      gamesController(new GamesController(*this)),
      playController(new PlayController(*this))
{
    // Before any widget is polished: the guard sets the focus policy of the controls it keeps.
    ScrollWheelGuard::install(this);
    // Hundreds of instance folders take a while to read; the widgets are built meanwhile.
    std::future<QList<Instances::Info>> listing =
        std::async(std::launch::async, [] { return Instances::list(); });
    // The news picture is a large JPEG; it is decoded meanwhile as well.
    std::future<QImage> newsImage =
        std::async(std::launch::async, [] { return QImage(u":/halvoran/news-mac.jpg"_s); });
    m_halvoranAccount = std::make_unique<HalvoranAccountController>(m_wallet, &m_network, mock);
    connect(m_rail.get(), &InstanceRail::instanceClicked, this, &HomeWindow::onRailClicked);
    connect(m_updates.get(), &UpdateController::toastWanted, this, &HomeWindow::showToast);
    connect(m_updates.get(), &UpdateController::pillToggled, this, &HomeWindow::refreshSideColumn);
    connect(m_halvoranAccount.get(), &HalvoranAccountController::toastWanted, this,
            &HomeWindow::showToast);
    m_discord = std::make_unique<DiscordController>(m_discordLink, m_microsoftAuth, &m_network, mock,
                                                    [this] { return account(); });
    connect(m_discord.get(), &DiscordController::toastWanted, this, &HomeWindow::showToast);
    connect(m_discord.get(), &DiscordController::pageWanted, this, &HomeWindow::showPage);
    connect(m_discord.get(), &DiscordController::statusWanted, this,
            [this](const QString &text, StatusKind kind) { setStatus(text, kind); });
    connect(m_discord.get(), &DiscordController::sessionRefreshed, this,
            &HomeWindow::adoptRefreshedAccount);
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

    auto *central = new QWidget(this);
    central->setObjectName(u"halvoranHome"_s);
    central->setStyleSheet(homeStyleSheet());
    setPalette(darkPalette());
    setCentralWidget(central);
    m_halvoranAccount->setSheetParent(central);
    m_updates->setDialogParent(central);
    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    buildSidebar(central);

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
    QFrame *taskBar = statusController->buildTaskBar(mainColumn);
    column->addWidget(taskBar);
    consoleController.setDrawerAnchor(taskBar);
    statusController->buildToast(central);
    connect(statusController, &StatusController::progressStep, this,
            [this](const QString &line) { appendConsoleLine(u"launcher"_s, line); });

    pageTable = std::make_unique<PageTable>(m_pages, pageRows(newsImage.get()));

    connectAccounts();
    connect(&consoleController, &ConsoleController::toastRequested, this, &HomeWindow::showToast);
    connect(&consoleController, &ConsoleController::pageRequested, this,
            [this] { showPage(u"console"_s); });
    connect(&consoleController, &ConsoleController::openLogsRequested, this,
            [this] { openFolder(selectedGameDir() + "/logs"_L1); });
    connectServices();
    runStartupActions(listing.get());
}

HomeWindow::~HomeWindow()
{
    // The hooks point at this window; nothing may call them once it is gone.
    setRetryNoticeHook({});
    m_javaRuntime.noticeSink = {};
}

QAbstractButton *HomeWindow::addNavButton(const QString &tooltip, const QString &iconName,
                                          const QString &page)
{
    auto *button = new RailButton(tooltip, iconName, this);
    button->setObjectName(u"halvoranNav"_s);
    button->setCheckable(true);
    button->setAutoExclusive(false);
    m_navButtons.insert(page, button);
    connect(button, &QAbstractButton::clicked, this, [this, page] { showPage(page); });
    return button;
}

void HomeWindow::buildSidebar(QWidget *central)
{
    auto *sidebar = new QFrame(central);
    sidebar->setObjectName(u"halvoranSidebar"_s);
    sidebar->setFixedWidth(76);
    auto *layout = new QVBoxLayout(sidebar);
    layout->setContentsMargins(14, 18, 14, 14);
    layout->setSpacing(6);

    auto *logo = new QToolButton(sidebar);
    logo->setObjectName(u"halvoranLogoBtn"_s);
    logo->setIcon(QIcon(moonPixmap(30, 2.0)));
    logo->setIconSize(QSize(30, 30));
    logo->setFixedSize(48, 48);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setToolTip(u"Halvoran Client"_s);
    connect(logo, &QToolButton::clicked, this, [this] { showPage(u"home"_s); });
    layout->addWidget(logo, 0, Qt::AlignHCenter);

    layout->addSpacing(14);
    layout->addWidget(addNavButton(tr("Home"), u"home"_s, u"home"_s), 0, Qt::AlignHCenter);
    layout->addWidget(addNavButton(tr("Library"), u"library"_s, u"instances"_s), 0,
                      Qt::AlignHCenter);
    layout->addWidget(addNavButton(tr("Browse Modrinth"), u"compass"_s, u"browse"_s), 0,
                      Qt::AlignHCenter);
    layout->addWidget(addNavButton(tr("Accounts & skin"), u"user"_s, u"accounts"_s), 0,
                      Qt::AlignHCenter);
    layout->addWidget(addNavButton(tr("Console"), u"terminal"_s, u"console"_s), 0,
                      Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(makeSeparator(sidebar), 0, Qt::AlignHCenter);
    layout->addSpacing(8);

    auto *rail = new QScrollArea(sidebar);
    rail->setFrameShape(QFrame::NoFrame);
    rail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rail->setWidgetResizable(true);
    // Transparent through the window's sheet, which styles every scroll area and its content so;
    // a sheet of its own would be parsed and make its children restyle.
    rail->setFixedWidth(48);
    rail->setWidget(m_rail->buildHost(rail));
    layout->addWidget(rail, 1, Qt::AlignHCenter);
    // The rail says how many instances it cannot show; the Library lists them all.
    layout->addWidget(m_rail->buildMoreButton(rail, sidebar), 0, Qt::AlignHCenter);
    connect(m_rail.get(), &InstanceRail::moreClicked, this, [this] { showPage(u"instances"_s); });

    layout->addSpacing(6);
    QAbstractButton *newInstance = addNavButton(tr("New instance"), u"plus"_s, u"create"_s);
    newInstance->setProperty("role", u"newInstance"_s);
    layout->addWidget(newInstance, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(makeSeparator(sidebar), 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(addNavButton(tr("Settings"), u"settings"_s, u"settings"_s), 0,
                      Qt::AlignHCenter);

    central->layout()->addWidget(sidebar);
}

QWidget *HomeWindow::buildTopBar(QWidget *parent)
{
    auto *topBar = new QWidget(parent);
    topBar->setFixedHeight(68);
    auto *row = new QHBoxLayout(topBar);
    row->setContentsMargins(28, 14, 24, 8);
    row->setSpacing(10);

    // In a crowded bar it keeps about "Good evening" and elides the rest.
    auto *greeting = new ElidingLabel(topBar);
    greeting->minimumTextWidth = 120;
    m_greetingLabel = greeting;
    m_greetingLabel->setObjectName(u"halvoranGreeting"_s);
    row->addWidget(m_greetingLabel);

    m_accountRow = new ClickRow(topBar);
    m_accountRow->setObjectName(u"halvoranAccountRow"_s);
    m_accountRow->setFixedHeight(36);
    auto *accountLayout = new QHBoxLayout(m_accountRow);
    accountLayout->setContentsMargins(5, 4, 10, 4);
    accountLayout->setSpacing(8);
    m_accountAvatarLabel = new QLabel(m_accountRow);
    m_accountAvatarLabel->setFixedSize(26, 26);
    accountLayout->addWidget(m_accountAvatarLabel);
    auto *accountName = new ElidingLabel(m_accountRow);
    accountName->setTextFormat(Qt::PlainText);
    accountName->minimumTextWidth = 64;
    m_accountNameLabel = accountName;
    m_accountNameLabel->setObjectName(u"halvoranRowName"_s);
    accountLayout->addWidget(m_accountNameLabel);
    auto *onlineDot = new QLabel(m_accountRow);
    onlineDot->setFixedSize(8, 8);
    onlineDot->setStyleSheet(
        u"background: %1; border-radius: 4px;"_s.arg(styleSheetColour(successColor)));
    accountLayout->addWidget(onlineDot);
    auto *chevron = new QLabel(m_accountRow);
    chevron->setPixmap(iconPixmap(u"chevron-down"_s, mutedTextColor, 16, 2.0));
    accountLayout->addWidget(chevron);
    for (QWidget *child : m_accountRow->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_accountRow->onClick = [this] { showAccountSwitcher(); };
    row->addWidget(m_accountRow);

    m_signInButton = new QPushButton(tr("  Sign in with Microsoft"), topBar);
    m_signInButton->setObjectName(u"halvoranPrimary"_s);
    m_signInButton->setCursor(Qt::PointingHandCursor);
    m_signInButton->setMinimumHeight(36);
    m_signInButton->setIcon(QIcon(microsoftLogoPixmap(16, 2.0)));
    m_signInButton->setIconSize(QSize(16, 16));
    connect(m_signInButton, &QPushButton::clicked, this, &HomeWindow::onSignIn);
    row->addWidget(m_signInButton);

    // Status texts (sign-in results, mod-set updates, launches) need somewhere to show.
    row->addWidget(statusController->buildChip(topBar));
    row->addStretch();

    row->addWidget(m_updates->buildPill(topBar));
    row->addSpacing(6);

    row->addWidget(m_discord->buildButton(topBar));

    QToolButton *addInstance = addTopBarButton(topBar, tr("Add instance"), u"plus"_s, nullptr,
                                               [this] { showPage(u"create"_s); });

    auto *folders = new QMenu(topBar);
    folders->addAction(tr("Instances"), this,
                       [] { openFolder(Paths::dataDir() + "/instances"_L1); });
    folders->addAction(tr("This instance"), this, [this] { openFolder(selectedGameDir()); });
    folders->addAction(tr("Launcher folder"), this, [] { openFolder(Paths::dataDir()); });
    folders->addAction(tr("Logs"), this, [] { openFolder(Paths::logsDir()); });
    QToolButton *folderButton = addTopBarButton(topBar, tr("Folders"), u"folder"_s, folders, {});

    QToolButton *settings = addTopBarButton(topBar, tr("Settings"), u"settings"_s, nullptr,
                                            [this] { showPage(u"settings"_s); });

    auto *help = new QMenu(topBar);
    help->addAction(QUrl(BuiltinSettings::makerWebSite()).host(), this, &openMakerWebSite);
    help->addAction(tr("Open console"), this, [this] { showPage(u"console"_s); });
    QToolButton *helpButton = addTopBarButton(topBar, tr("Help"), u"globe"_s, help, {});
    // When the bar runs short these four give up their texts first; then the greeting, the
    // status chip and the account's name shorten.
    compactWhenNarrow(topBar, {addInstance, folderButton, settings, helpButton});
    return topBar;
}

QWidget *HomeWindow::buildHomePage(const QImage &newsImage)
{
    auto *page = new QWidget(m_pages);
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    // Never narrower than the hero needs: the side column gives way first.
    auto *scroll = new VerticalScrollArea(page);
    // The style sheet makes the page transparent; filling it anyway costs a pass over every
    // region the hero's animations repaint.
    scroll->viewport()->setAutoFillBackground(false);
    row->addWidget(scroll, 1);
    row->addWidget(buildHomeSide(page), 0);

    auto *content = new QWidget(scroll->viewport());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 4, 20, 28);
    column->setSpacing(14);
    // Handed over while empty, as in the side column.
    scroll->setWidget(content);

    auto *sky = new NightSky(content);
    sky->cornerRadius = 22;
    sky->setAttribute(Qt::WA_OpaquePaintEvent, false);
    sky->setFixedHeight(340);
    auto *hero = new QHBoxLayout(sky);
    hero->setContentsMargins(40, 24, 24, 18);
    auto *left = new QVBoxLayout;
    left->setSpacing(10);
    left->addStretch();
    // The tag and the title keep to the left of the moon; the title wraps rather than run under
    // it or push the skin out of a narrow window.
    auto *heading = new QWidget(sky);
    auto *headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(10);
    m_heroTag = makeSectionLabel(tr("Halvoran Client"), heading, "halvoranHeroTag");
    headingLayout->addWidget(m_heroTag);
    auto *title = new QLabel(tr("Ready for another night?"), heading);
    title->setObjectName(u"halvoranHeroTitle"_s);
    title->setWordWrap(true);
    headingLayout->addWidget(title);
    left->addWidget(heading);
    keepLeftOfMoon(sky, heading);
    left->addSpacing(10);
    m_playButton = new PlayButton(sky);
    m_playButton->setObjectName(u"halvoranPlay"_s);
    connect(m_playButton, &QPushButton::clicked, this, &HomeWindow::onPlay);
    m_playButton->onChevron = [this] { showInstanceSwitcher(); };
    left->addWidget(m_playButton);
    left->addSpacing(2);
    QPushButton *newInstance =
        makeButton(tr("New instance"), "halvoranSecondary", sky, u"plus"_s, 36);
    connect(newInstance, &QPushButton::clicked, this, [this] { showPage(u"create"_s); });
    left->addWidget(newInstance, 0, Qt::AlignLeft);
    left->addStretch();
    hero->addLayout(left, 1);
    auto *right = new QVBoxLayout;
    // The floor's rings reach a few pixels below the skin view; the hint stands clear under them.
    right->setSpacing(8);
    m_skinView = new SkinView(sky);
    m_skinView->setObjectName(u"halvoranSkin"_s);
    // Low enough that the view and the hint fit the hero's fixed height together; at 300 the
    // layout squeezed the hint up onto the floor's rings. Narrow enough to stay whole beside the
    // Play button in the smallest window; it is wider wherever there is room.
    m_skinView->setMinimumSize(150, 240);
    m_skinView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    right->addWidget(m_skinView, 1);
    auto *hint = new QLabel(tr("Drag to spin"), sky);
    hint->setObjectName(u"halvoranHint"_s);
    hint->setAlignment(Qt::AlignCenter);
    right->addWidget(hint);
    hero->addLayout(right, 0);
    sky->anchor = m_skinView;
    column->addWidget(sky);
    column->addSpacing(6);

    auto *header = new QHBoxLayout;
    auto *sectionTitle = new QLabel(tr("Your instances"), content);
    sectionTitle->setObjectName(u"halvoranSectionTitle"_s);
    header->addWidget(sectionTitle);
    header->addStretch();
    QPushButton *viewLibrary =
        makeButton(tr("View library"), "halvoranSecondary", content, u"library"_s, 30);
    connect(viewLibrary, &QPushButton::clicked, this, [this] { showPage(u"instances"_s); });
    header->addWidget(viewLibrary);
    column->addLayout(header);

    m_homeGridHost = new QWidget(content);
    m_homeGridLayout = new QVBoxLayout(m_homeGridHost);
    m_homeGridLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_homeGridHost);
    column->addWidget(buildNewsCard(content, newsImage));
    column->addStretch();
    return page;
}

QFrame *HomeWindow::buildNewsCard(QWidget *parent, const QImage &image)
{
    auto *card = new QFrame(parent);
    card->setObjectName(u"halvoranCard"_s);
    auto *layout = new QVBoxLayout(card);
    // The card draws no frame of its own: inset sideways, its heading and picture stood out of
    // line with "Your instances" and the tiles above them.
    layout->setContentsMargins(0, 16, 0, 16);
    auto *title = new QLabel(tr("What's new"), card);
    title->setObjectName(u"halvoranSectionTitle"_s);
    layout->addWidget(title);
    auto *caption = new QLabel(u"Halvoran %1"_s.arg(u"Build 3.3"_s), card);
    caption->setObjectName(u"halvoranRowCaption"_s);
    caption->setWordWrap(true);
    layout->addWidget(caption);
    if (!image.isNull()) {
        auto *news = new NewsCard(image, tr("Halvoran on Windows"),
                                  QDate::currentDate().toString(Qt::ISODate), tr("UPDATE"), card);
        news->onClick = &openMakerWebSite;
        layout->addWidget(news);
    }
    return card;
}

void HomeWindow::connectServices()
{
    m_modSync = new HalvoranModSync(&m_network, Paths::dataDir(),
                                  QCoreApplication::applicationDirPath() + "/halvoran"_L1, this);
    // Whether the check under way has retried: a start-up check runs in the background, so its
    // retries go to the console only, and its end says whether it reached the server.
    auto modCheckRetried = std::make_shared<bool>(false);
    connect(m_modSync, &HalvoranModSync::progress, this, [this, modCheckRetried](const QString &line) {
        if (isRetryNotice(line)) {
            *modCheckRetried = true;
            appendConsoleLine(u"launcher"_s, line);
            return;
        }
        setStatus(line);
    });
    connect(m_modSync, &HalvoranModSync::finished, this,
            [this, modCheckRetried](bool ok, bool changed, const QString &summary) {
                const ModCheckStatus shown =
                    modCheckEndStatus(ok, changed, summary, std::exchange(*modCheckRetried, false));
                setStatus(shown.text, shown.kind);
            });
    if (!mock)
        m_modSync->check();

    connect(&m_gameInstaller, &GameInstaller::notice, this,
            [this](const QString &line) { appendConsoleLine(u"launcher"_s, line); });
    m_javaRuntime.noticeSink = [this](const QString &line) {
        appendConsoleLine(u"launcher"_s, line);
    };
    setRetryNoticeHook([this](const QString &line) { appendConsoleLine(u"launcher"_s, line); });
    connect(&m_gameInstaller, &GameInstaller::progress, this,
            [this](const QString &line, int done, int total) {
                setProgress(true, tr("%1 %2/%3").arg(line).arg(done).arg(total), done, total);
                playController->showInstallProgress(line, done, total);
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
            for (const Instances::Info &instance : instances)
                ContentDownload::removeLeftovers(downloadFolders(instance));
        });
    if (!mock)
        reloadAccounts();
    // One listing serves the rail and the selection. The rail shows what fits on the screen in
    // the first frame and fills up after it.
    rebuildRailInstances(instances, railButtonsOnScreen());
    afterFirstFrame(centralWidget(), [this] { m_rail->addPendingButtons(); });
    selectInstance(mock ? Instances::mainId() : Instances::selectedIn(instances), false, instances);
    updateGreeting();
    refreshAccountUi();
    applyDefaultSkin();
    if (!mock) {
        loadAccountSkin(true);
        fetchFaces();
        if (!account().uuid.isEmpty() && !account().name.isEmpty())
            m_discordLink.refreshStatus(account());
    }
    appendConsoleLine(u"launcher"_s, u"Halvoran Launcher %1 (build %2) ready"_s.arg(
                                         QCoreApplication::applicationVersion())
                                         .arg(BuiltinSettings::buildNumber()));
    showPage(u"home"_s);
}

QList<PageTable::Page> HomeWindow::pageRows(const QImage &newsImage)
{
    // The keys are the ones every caller names: "library" is the instance page and "instances"
    // the Library page.
    return {
        {u"home"_s, [this, newsImage] { return buildHomePage(newsImage); },
         [this] { refreshHomeInstances(); }},
        {u"library"_s, [this] { return buildInstancePageFrame(); },
         [this] { rebuildInstancePage(); }},
        {u"browse"_s, [this] { return buildBrowsePage(); },
         [this] {
             if (m_browsePage->isListEmpty())
                 runBrowseSearch(false);
         }},
        {u"create"_s, [this] { return buildNewInstancePage(); },
         [this] { newInstancePageWidget->refreshShown(); }},
        {u"settings"_s, [this] { return buildSettingsPage(); },
         [this] {
             syncSettingsInstance();
             refreshDeleteInstanceUi();
         }},
        {u"accounts"_s, [this] { return buildAccountsPage(); }, {}},
        {u"console"_s, [this] { return buildConsolePage(); }, {}},
        {u"instances"_s, [this] { return buildLibraryPage(); }, [this] { rebuildLibraryGrid(); }},
    };
}

void HomeWindow::showPage(QString page)
{
    pageTable->show(page);
    for (auto it = m_navButtons.cbegin(); it != m_navButtons.cend(); ++it)
        it.value()->setChecked(it.key() == page);
    syncRailSelection();
}
