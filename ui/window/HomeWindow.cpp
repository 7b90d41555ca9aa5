#include "ui/window/HomeWindow.h"

#include "core/BuiltinSettings.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "mods/HalvoranModSync.h"
#include "net/HttpFetch.h"
#include "ui/logic/ConsoleLineFormat.h"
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
#include "ui/widgets/HomeBackdrop.h"
#include "ui/widgets/LaidOutLabel.h"
#include "ui/widgets/MoonClearance.h"
#include "ui/widgets/NewsCard.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/RailButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/StatusChip.h"
#include "ui/widgets/VerticalScrollArea.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/FolderOpening.h"

#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <future>

using namespace Qt::StringLiterals;

namespace {

// The page keys in the order of the page stack.
const QStringList &pageKeys()
{
    static const QStringList keys = {u"home"_s,     u"library"_s,  u"browse"_s,  u"create"_s,
                                     u"settings"_s, u"accounts"_s, u"console"_s, u"instances"_s};
    return keys;
}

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

void openMakerWebSite()
{
    QUrl site(BuiltinSettings::makerWebSite());
    site.setPath(u"/"_s);
    QDesktopServices::openUrl(site);
}

} // namespace

HomeWindow::HomeWindow(QWidget *parent)
    : QMainWindow(parent),
      microsoftAuth(&network),
      skinService(&network),
      versionResolver(&network),
      gameInstaller(&network),
      javaRuntime(&network),
      discordLink(&network),
      wallet(&network)
{
    // Hundreds of instance folders take a while to read; the widgets are built meanwhile.
    std::future<QList<Instances::Info>> listing =
        std::async(std::launch::async, [] { return Instances::list(); });
    // The news picture is a large JPEG; it is decoded meanwhile as well.
    std::future<QImage> newsImage =
        std::async(std::launch::async, [] { return QImage(u":/halvoran/news-mac.jpg"_s); });
    mock = qEnvironmentVariableIsSet("HALVORAN_MOCK");
    // It gets its layout from the first console view: until then nothing measures the lines, nor
    // loads their fonts, for text nobody sees.
    consoleDocument = new QTextDocument(this);
    consoleDocument->setMaximumBlockCount(consoleMaxBlocks);

    setWindowTitle(u"Halvoran Launcher"_s);
    resize(1180, 740);
    setMinimumSize(960, 640);

    auto *central = new HomeBackdrop(this);
    central->setObjectName(u"halvoranHome"_s);
    central->setStyleSheet(homeStyleSheet());
    setPalette(darkPalette());
    setCentralWidget(central);
    // The backdrop fills the window; it is painted meanwhile for the first frame.
    central->prepare(size());
    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    makeConsoleActions();
    buildSidebar(central);

    auto *mainColumn = new QWidget(central);
    auto *column = new QVBoxLayout(mainColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    outer->addWidget(mainColumn, 1);
    // Each part is made under its final parent: a finished tree moved under the style sheet is
    // restyled and repolished widget by widget.
    column->addWidget(buildTopBar(mainColumn));
    pages = new QStackedWidget(mainColumn);
    column->addWidget(pages, 1);
    // The console drawer comes between the pages and the task bar when it first opens.
    column->addWidget(buildTaskBar(mainColumn));

    toastLabel = new QLabel(central);
    toastLabel->setObjectName(u"halvoranToast"_s);
    toastLabel->hide();
    toastTimer.setSingleShot(true);
    toastTimer.setInterval(2800);
    connect(&toastTimer, &QTimer::timeout, toastLabel, &QLabel::hide);

    pages->addWidget(buildHomePage(newsImage.get()));
    // The other pages keep their places with empty widgets until first shown, so the home page
    // paints sooner: the stack measures, and the window polishes, hidden pages too.
    const auto buildInPlace = [this](const QString &key, QWidget *(HomeWindow::*build)()) {
        return [this, key, build] { replacePlaceholderPage(key, (this->*build)()); };
    };
    waitingPages = {
        {u"library"_s, buildInPlace(u"library"_s, &HomeWindow::buildInstancePageFrame)},
        {u"browse"_s, buildInPlace(u"browse"_s, &HomeWindow::buildBrowsePage)},
        {u"create"_s, buildInPlace(u"create"_s, &HomeWindow::buildNewInstancePage)},
        {u"settings"_s, buildInPlace(u"settings"_s, &HomeWindow::buildSettingsPage)},
        {u"instances"_s, buildInPlace(u"instances"_s, &HomeWindow::buildLibraryPage)},
        // These two may be built earlier, by what needs their panels; a second call does nothing.
        {u"accounts"_s, [this] { ensureAccountsPage(); }},
        {u"console"_s, [this] { ensureConsolePage(); }},
    };
    for (int index = 1; index < pageKeys().size(); ++index)
        pages->addWidget(new QWidget(pages));

    connectServices();
    runStartupActions(listing.get());
}

HomeWindow::~HomeWindow()
{
    // The hooks point at this window; nothing may call them once it is gone.
    setRetryNoticeHook({});
    javaRuntime.noticeSink = {};
}

QAbstractButton *HomeWindow::addNavButton(const QString &tooltip, const QString &iconName,
                                          const QString &page)
{
    auto *button = new RailButton(tooltip, iconName, this);
    button->setObjectName(u"halvoranNav"_s);
    button->setCheckable(true);
    button->setAutoExclusive(false);
    navButtons.insert(page, button);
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
    railHost = new QWidget(rail);
    railHost->setObjectName(u"halvoranRailInstances"_s);
    railLayout = new QVBoxLayout(railHost);
    railLayout->setContentsMargins(0, 0, 0, 0);
    railLayout->setSpacing(6);
    railLayout->setAlignment(Qt::AlignTop);
    rail->setWidget(railHost);
    layout->addWidget(rail, 1, Qt::AlignHCenter);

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
    greetingLabel = greeting;
    greetingLabel->setObjectName(u"halvoranGreeting"_s);
    row->addWidget(greetingLabel);

    accountRow = new ClickRow(topBar);
    accountRow->setObjectName(u"halvoranAccountRow"_s);
    accountRow->setFixedHeight(36);
    auto *accountLayout = new QHBoxLayout(accountRow);
    accountLayout->setContentsMargins(5, 4, 10, 4);
    accountLayout->setSpacing(8);
    accountAvatarLabel = new QLabel(accountRow);
    accountAvatarLabel->setFixedSize(26, 26);
    accountLayout->addWidget(accountAvatarLabel);
    auto *accountName = new ElidingLabel(accountRow);
    accountName->setTextFormat(Qt::PlainText);
    accountName->minimumTextWidth = 64;
    accountNameLabel = accountName;
    accountNameLabel->setObjectName(u"halvoranRowName"_s);
    accountLayout->addWidget(accountNameLabel);
    auto *onlineDot = new QLabel(accountRow);
    onlineDot->setFixedSize(8, 8);
    onlineDot->setStyleSheet(u"background: #4ade80; border-radius: 4px;"_s);
    accountLayout->addWidget(onlineDot);
    auto *chevron = new QLabel(accountRow);
    chevron->setPixmap(iconPixmap(u"chevron-down"_s, mutedTextColor, 16, 2.0));
    accountLayout->addWidget(chevron);
    for (QWidget *child : accountRow->findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    accountRow->onClick = [this] { showAccountSwitcher(); };
    row->addWidget(accountRow);

    signInButton = new QPushButton(tr("  Sign in with Microsoft"), topBar);
    signInButton->setObjectName(u"halvoranPrimary"_s);
    signInButton->setCursor(Qt::PointingHandCursor);
    signInButton->setMinimumHeight(36);
    signInButton->setIcon(QIcon(microsoftLogoPixmap(16, 2.0)));
    signInButton->setIconSize(QSize(16, 16));
    connect(signInButton, &QPushButton::clicked, this, &HomeWindow::onSignIn);
    row->addWidget(signInButton);

    // Status texts (sign-in results, mod-set updates, launches) need somewhere to show.
    statusChip = new Pages::StatusChip(topBar);
    statusChip->hide();
    row->addWidget(statusChip);
    row->addStretch();

    updatePill = new QPushButton(tr("Update"), topBar);
    updatePill->setObjectName(u"halvoranUpdatePill"_s);
    updatePill->setCursor(Qt::PointingHandCursor);
    updatePill->setIcon(makeIcon(u"download"_s, Qt::white, 14));
    updatePill->setIconSize(QSize(14, 14));
    updatePill->setToolTip(tr("A new version of Halvoran is ready"));
    updatePill->hide();
    connect(updatePill, &QPushButton::clicked, this, &HomeWindow::showUpdateDialog);
    row->addWidget(updatePill);
    row->addSpacing(6);

    discordButton = new Pages::DiscordButton(topBar);
    connect(discordButton, &QToolButton::clicked, this, [this] { onDiscordClicked(); });
    row->addWidget(discordButton);

    QToolButton *addInstance = addTopBarButton(topBar, tr("Add instance"), u"plus"_s, nullptr,
                                               [this] { showPage(u"create"_s); });

    auto *folders = new QMenu(topBar);
    folders->addAction(tr("Instances"), this,
                       [] { openFolder(Paths::dataDir() + "/instances"_L1); });
    folders->addAction(tr("This instance"), this, [] { openFolder(Paths::gameDir()); });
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

QFrame *HomeWindow::buildTaskBar(QWidget *parent)
{
    taskBar = new QFrame(parent);
    taskBar->setObjectName(u"halvoranTaskBar"_s);
    auto *row = new QHBoxLayout(taskBar);
    row->setContentsMargins(28, 10, 28, 12);
    row->setSpacing(14);
    auto *icon = new QLabel(taskBar);
    icon->setPixmap(iconPixmap(u"download"_s, accentLightColor, 18, 2.0));
    row->addWidget(icon);
    taskLabel = new QLabel(taskBar);
    taskLabel->setObjectName(u"halvoranRowName"_s);
    row->addWidget(taskLabel, 1);
    taskProgress = new QProgressBar(taskBar);
    taskProgress->setTextVisible(false);
    taskProgress->setFixedWidth(280);
    row->addWidget(taskProgress);
    taskBar->hide();
    return taskBar;
}

QWidget *HomeWindow::buildHomePage(const QImage &newsImage)
{
    auto *page = new QWidget(pages);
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
    // The hero's labels stand on the animated sky and are painted with each of its frames.
    // The tag and the title keep to the left of the moon; the title wraps rather than run under
    // it or push the skin out of a narrow window.
    auto *heading = new QWidget(sky);
    auto *headingLayout = new QVBoxLayout(heading);
    headingLayout->setContentsMargins(0, 0, 0, 0);
    headingLayout->setSpacing(10);
    heroTag = makeSectionLabel(tr("Halvoran Client"), heading, "halvoranHeroTag");
    headingLayout->addWidget(heroTag);
    auto *title = new LaidOutLabel(tr("Ready for another night?"), heading);
    title->setObjectName(u"halvoranHeroTitle"_s);
    title->setWordWrap(true);
    headingLayout->addWidget(title);
    left->addWidget(heading);
    keepLeftOfMoon(sky, heading);
    left->addSpacing(10);
    playButton = new PlayButton(sky);
    playButton->setObjectName(u"halvoranPlay"_s);
    connect(playButton, &QPushButton::clicked, this, &HomeWindow::onPlay);
    playButton->onChevron = [this] { showInstanceSwitcher(); };
    left->addWidget(playButton);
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
    skinView = new SkinView(sky);
    skinView->setObjectName(u"halvoranSkin"_s);
    // Low enough that the view and the hint fit the hero's fixed height together; at 300 the
    // layout squeezed the hint up onto the floor's rings. Narrow enough to stay whole beside the
    // Play button in the smallest window; it is wider wherever there is room.
    skinView->setMinimumSize(150, 240);
    skinView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    right->addWidget(skinView, 1);
    auto *hint = new LaidOutLabel(tr("Drag to spin"), sky);
    hint->setObjectName(u"halvoranHint"_s);
    hint->setAlignment(Qt::AlignCenter);
    right->addWidget(hint);
    hero->addLayout(right, 0);
    sky->anchor = skinView;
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

    homeGridHost = new QWidget(content);
    homeGridLayout = new QVBoxLayout(homeGridHost);
    homeGridLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(homeGridHost);
    column->addWidget(buildNewsCard(content, newsImage));
    column->addStretch();
    return page;
}

QFrame *HomeWindow::buildNewsCard(QWidget *parent, const QImage &image)
{
    auto *card = new QFrame(parent);
    card->setObjectName(u"halvoranCard"_s);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(18, 16, 18, 16);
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
    connect(&discordLink, &DiscordLink::statusChanged, this,
            [this](const DiscordLinkStatus &status) {
                updateDiscordUi();
                if (!status.error.isEmpty())
                    showToast(status.error);
            });
    modSync = new HalvoranModSync(&network, Paths::dataDir(),
                                  QCoreApplication::applicationDirPath() + "/halvoran"_L1, this);
    connect(modSync, &HalvoranModSync::progress, this, [this](const QString &line) {
        if (line.startsWith("retrying"_L1))
            appendConsoleLine(u"launcher"_s, line);
        const bool showable = !line.isEmpty() && !line.contains("http://"_L1)
                              && !line.contains("https://"_L1)
                              && !line.contains("Error transferring"_L1);
        setStatus(showable ? line : QString(), -1);
    });
    connect(modSync, &HalvoranModSync::finished, this,
            [this](bool, bool changed, const QString &summary) {
                if (summary.isEmpty())
                    setStatus({}, -1);
                else if (changed)
                    setStatus(tr("Mods updated"), -1);
                else if (!summary.contains("http"_L1) && summary.size() < 48)
                    setStatus(summary, -1);
                else
                    setStatus({}, -1);
            });
    if (!mock)
        modSync->check();

    connect(&gameInstaller, &GameInstaller::notice, this,
            [this](const QString &line) { appendConsoleLine(u"launcher"_s, line); });
    javaRuntime.noticeSink = [this](const QString &line) {
        appendConsoleLine(u"launcher"_s, line);
    };
    setRetryNoticeHook([this](const QString &line) { appendConsoleLine(u"launcher"_s, line); });
    connect(&gameInstaller, &GameInstaller::progress, this,
            [this](const QString &line, int done, int total) {
                setProgress(true, tr("%1 %2/%3").arg(line).arg(done).arg(total), done, total);
                if (playButton && launchInProgress) {
                    const int percent = total <= 0 ? 0 : int(qint64(done) * 100 / total);
                    playButton->subtitle = tr("%1 %2%").arg(line).arg(percent);
                    playButton->update();
                }
            });
}

void HomeWindow::runStartupActions(const QList<Instances::Info> &instances)
{
    GameLauncher::cleanupStaleSessions();
    if (!mock)
        reloadAccounts();
    // One listing serves the rail and the selection. The rail shows what fits on the screen in
    // the first frame and fills up after it.
    rebuildRailInstances(instances, railButtonsOnScreen());
    afterFirstFrame(centralWidget(), [this] { addPendingRailButtons(); });
    selectInstance(mock ? Instances::mainId() : Instances::selectedIn(instances), false, instances);
    updateGreeting();
    refreshAccountUi();
    applyDefaultSkin();
    if (!mock) {
        loadAccountSkin(true);
        fetchFaces();
        if (!account.uuid.isEmpty() && !account.name.isEmpty())
            discordLink.refreshStatus(account);
    }
    appendConsoleLine(u"launcher"_s, u"Halvoran Launcher %1 (build %2) ready"_s.arg(
                                         QCoreApplication::applicationVersion())
                                         .arg(BuiltinSettings::buildNumber()));
    showPage(u"home"_s);
}

void HomeWindow::showPage(QString page)
{
    const qsizetype index = pageKeys().indexOf(page);
    if (const std::function<void()> build = waitingPages.take(page))
        build();
    pages->setCurrentIndex(index < 0 ? 0 : int(index));
    for (auto it = navButtons.cbegin(); it != navButtons.cend(); ++it)
        it.value()->setChecked(it.key() == page);

    if (page == "library"_L1) {
        rebuildInstancePage();
    } else if (page == "instances"_L1) {
        rebuildLibraryGrid();
    } else if (page == "home"_L1) {
        refreshHomeInstances();
    } else if (page == "settings"_L1) {
        syncSettingsInstance();
        refreshDeleteInstanceUi();
    } else if (page == "create"_L1) {
        rebuildNewSources();
    } else if (page == "browse"_L1) {
        runBrowseSearch(false);
    }
    syncRailSelection();
}

void HomeWindow::replacePlaceholderPage(const QString &key, QWidget *page)
{
    const int index = int(pageKeys().indexOf(key));
    QWidget *placeholder = pages->widget(index);
    pages->insertWidget(index, page);
    pages->removeWidget(placeholder);
    delete placeholder;
}
