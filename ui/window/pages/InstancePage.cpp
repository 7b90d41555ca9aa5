/*
 * Shows the selected instance as two independently scrolling columns, its content on the left and
 * its actions on the right. The constructor makes only the empty columns; rebuild() clears and
 * fills them from one snapshot of the instance, which presentInstance() turns into the texts,
 * badges and enabled flags that the build methods use. It also records the instance id and run
 * state it used, and followRunState() compares against these to decide whether a new build is due.
 * The buttons keep no copy of the instance and go through the host when clicked.
 */
#include "ui/window/pages/InstancePage.h"

#include "content/ContentFolders.h"
#include "content/ContentKinds.h"
#include "core/BuiltinSettings.h"
#include "platform/Platform.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/Badges.h"
#include "ui/widgets/CardFrame.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/ElidingLabel.h"
#include "ui/widgets/InstanceIconView.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/widgets/WrapRow.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The browse page's tabs the add buttons open.
constexpr int browseModsTab = 1;
constexpr int browseResourcePacksTab = 2;
constexpr int browseShadersTab = 4;

// How one kind of badge is drawn: its colour, the alpha that goes with it to makeBadge(), and the
// icon if it has one.
struct BadgeLook {
    QColor colour;
    int alpha;
    QString iconName; // empty: none
};

// The switch has no default label, so a compiler can warn when a new kind isn't handled.
// Unsupported leaves the switch for the error look below, and so would any kind without a case.
BadgeLook badgeLook(InstanceBadge::Kind kind)
{
    switch (kind) {
    case InstanceBadge::Kind::Loader:
        return {accentLightColor, 30, u"layers"_s};
    case InstanceBadge::Kind::Game:
        return {textColor, 14, u"box"_s};
    case InstanceBadge::Kind::LoaderVersion:
        return {mutedTextColor, 12, {}};
    case InstanceBadge::Kind::Running:
        return {successColor, 30, {}};
    case InstanceBadge::Kind::OldLauncher:
        return {warningColor, 26, {}};
    case InstanceBadge::Kind::Unsupported:
        break;
    }
    return {errorColor, 26, {}};
}

QPushButton *makeSecondary(const QString &text, const QString &iconName, QWidget *parent,
                           int minimumHeight)
{
    return makeButton(text, "halvoranSecondary", parent, iconName, minimumHeight);
}

} // namespace

// Leaves both columns empty, so the page shows nothing of an instance until the first rebuild().
// The two layouts made here live as long as the page; only what is in them is replaced.
InstancePage::InstancePage(Host host, QWidget *parent)
    : QWidget(parent)
    , m_host(std::move(host))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(scroll->viewport());
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(28, 12, 20, 28);
    m_contentLayout->setSpacing(16);
    // Done after the layout is in place, because QScrollArea doesn't show a widget whose layout is
    // set later.
    scroll->setWidget(m_content);
    row->addWidget(scroll, 1);

    // Outside the content's scroll area, so the actions stay in place while the content
    // scrolls. A page shorter than the actions (the console open in a small window) scrolls
    // them rather than squeezing the buttons over one another.
    auto *sideScroll = new QScrollArea(this);
    sideScroll->setWidgetResizable(true);
    sideScroll->setFrameShape(QFrame::NoFrame);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the side margins of 4 and 28 this leaves the buttons 224 - 32 = 192 pixels, less when a
    // vertical scroll bar takes some of the room.
    sideScroll->setFixedWidth(224);
    auto *side = new QWidget(sideScroll->viewport());
    side->setObjectName(u"instanceSide"_s);
    m_sideLayout = new QVBoxLayout(side);
    m_sideLayout->setContentsMargins(4, 12, 28, 28);
    m_sideLayout->setSpacing(10);
    sideScroll->setWidget(side);
    row->addWidget(sideScroll, 0);
}

InstancePage::~InstancePage() = default;

// Adds the left column from top to bottom in the order of the calls: header, add buttons, copy
// notice, content, stretch. Reordering the calls reorders the page.
void InstancePage::rebuild()
{
    clearLayout(m_contentLayout);
    const Instances::Info instance = m_host.current();
    m_builtId = instance.id;
    // Read once, and the same value goes to presentInstance(), so what followRunState() later
    // compares with is exactly what the page shows.
    m_builtRun = m_host.runState(instance.id);
    const InstancePresentation shown =
        presentInstance(instance, m_builtRun, m_host.gameVersion(instance),
                        QUrl(BuiltinSettings::makerWebSite()).host());
    buildHeader(instance, shown);
    buildAddRow();
    buildCopyNotice(shown);
    m_contentLayout->addWidget(m_host.buildContent(m_content));
    // Made after the left column: Tab reads the page's left column first.
    buildSideColumn(shown);
    // Below a short list. Its stretch factor keeps the room it leaves from the header, whose
    // centring stretches would otherwise grow it, and whose height must follow its width: wrapped
    // badges need a second line.
    m_contentLayout->addStretch(1);
}

// isVisibleTo(window()) asks only whether the page is shown within its window. It stays true while
// the window itself is hidden, so the front page keeps following the runs, and is false for a page
// behind another in a stack.
void InstancePage::followRunState()
{
    // A page not shown is built when it is shown; another instance's page is built by the
    // selection.
    if (!isVisibleTo(window()) || m_host.current().id != m_builtId)
        return;
    if (m_host.runState(m_builtId) != m_builtRun)
        rebuild();
}

void InstancePage::buildHeader(const Instances::Info &instance, const InstancePresentation &shown)
{
    auto *card = new CardFrame(m_content);
    card->selected = true;
    card->setObjectName(u"instanceHeader"_s);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(18);
    row->addWidget(new InstanceIconView(resolveIconKey(instance), instance.name,
                                               instance.folder, 88, card),
                   0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setSpacing(6);
    // This stretch and the one after the status line share the spare height equally, so a text
    // block lower than the icon sits centred beside it.
    text->addStretch(1);
    QLabel *name = makeElidingLabel(instance.name, card);
    name->setObjectName(u"instanceName"_s);
    text->addWidget(name);
    // In a narrow window the badges continue on a second line rather than run under the side
    // column.
    auto *badges = new WrapRow(6);
    for (const InstanceBadge &badge : shown.badges) {
        const BadgeLook look = badgeLook(badge.kind);
        // Kinds without an icon pass a null pixmap to makeBadge().
        const QPixmap icon =
            look.iconName.isEmpty() ? QPixmap() : iconPixmap(look.iconName, look.colour, 12, 2.0);
        // Hides the method's parameter of the same name inside the loop only; the status line
        // after the loop reads the parameter again.
        QLabel *shown = makeBadge(badge.text, look.colour, card, look.alpha, icon);
        // A badge with an icon is a picture; its name still tells what it says.
        shown->setObjectName(u"instanceBadge"_s);
        shown->setAccessibleName(badge.text);
        badges->addWidget(shown);
    }
    text->addLayout(badges);
    QLabel *status = makeHint(shown.statusLine, card, true);
    status->setObjectName(u"instanceStatusLine"_s);
    text->addWidget(status);
    text->addStretch(1);
    row->addLayout(text, 1);
    m_contentLayout->addWidget(card);
}

// Appends a button at the current end of the side column, so the order of the calls is the order
// on screen. The caller connects the returned button and sets its enabled state; the layout's
// widget owns it.
QPushButton *InstancePage::addSideAction(const QString &text, const QString &iconName)
{
    QPushButton *button = makeSecondary(text, iconName, m_sideLayout->parentWidget(), 40);
    m_sideLayout->addWidget(button);
    return button;
}

// Empties the column and fills it again. The enabled flags come from the presentation and stay as
// they are until the next rebuild, whereas the click handlers ask the host for the current
// instance each time.
void InstancePage::buildSideColumn(const InstancePresentation &shown)
{
    clearLayout(m_sideLayout);
    QWidget *side = m_sideLayout->parentWidget();
    m_sideLayout->addWidget(makeSectionLabel(tr("Instance"), side, "halvoranSection"));

    auto *launch = new QPushButton(shown.launchText, side);
    launch->setObjectName(u"halvoranPrimary"_s);
    // Stays the same while the visible text follows shown.launchText, so the button can be found
    // by this name in any state.
    launch->setAccessibleName(u"launch"_s);
    launch->setCursor(Qt::PointingHandCursor);
    launch->setIcon(makeIcon(u"play"_s, Qt::white, 18));
    launch->setIconSize(QSize(18, 18));
    launch->setFixedHeight(48);
    launch->setEnabled(shown.launchEnabled);
    connect(launch, &QPushButton::clicked, this, [this] { m_host.play(); });
    m_sideLayout->addWidget(launch);

    QPushButton *kill = addSideAction(tr("Kill"), u"x"_s);
    kill->setEnabled(shown.killEnabled);
    connect(kill, &QPushButton::clicked, this, [this] { m_host.stopGames(m_host.current().id); });

    m_sideLayout->addSpacing(6);
    m_sideLayout->addWidget(makeDivider(side));
    m_sideLayout->addSpacing(6);

    QPushButton *options = addSideAction(tr("Options"), u"settings"_s);
    options->setEnabled(shown.optionsEnabled);
    connect(options, &QPushButton::clicked, this, [this] { m_host.showOptions(); });
    // Open folder and Browse content are not tied to a flag of the presentation and remain enabled
    // in every state.
    connect(addSideAction(tr("Open folder"), u"folder"_s), &QPushButton::clicked, this,
            [this] { m_host.openGameFolder(); });
    QPushButton *modsFolder = addSideAction(tr("Mods folder"), u"puzzle"_s);
    modsFolder->setEnabled(shown.modsFolderEnabled);
    connect(modsFolder, &QPushButton::clicked, this, [this] { openModsFolder(); });
    connect(addSideAction(tr("Browse content"), u"search"_s), &QPushButton::clicked, this,
            [this] { m_host.openBrowse(browseModsTab, m_host.current().id); });
    if (shown.syncModsShown) {
        connect(addSideAction(tr("Sync mods"), u"refresh"_s), &QPushButton::clicked, this, [this] {
            // The host may leave this callback empty, and presentInstance() isn't told so, which
            // means the button can appear without it. Calling an empty std::function would throw.
            if (m_host.syncMods)
                m_host.syncMods();
        });
    }
    m_sideLayout->addStretch();
}

void InstancePage::buildAddRow()
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const struct {
        QString text;
        QString iconName;
        int browseTab;
    } adds[] = {
        {tr("Add mods"), u"puzzle"_s, browseModsTab},
        {tr("Add resource packs"), u"palette"_s, browseResourcePacksTab},
        {tr("Add shaders"), u"sun"_s, browseShadersTab},
    };
    for (const auto &add : adds) {
        QPushButton *button = makeSecondary(add.text, add.iconName, m_content, 38);
        // Copied for the lambda, because the table is local and is gone by the time the button is
        // clicked.
        const int tab = add.browseTab;
        connect(button, &QPushButton::clicked, this,
                [this, tab] { m_host.openBrowse(tab, m_host.current().id); });
        row->addWidget(button);
    }
    // Keeps the buttons at their own width on the left instead of spreading them over the row.
    row->addStretch();
    m_contentLayout->addLayout(row);
}

// Adds nothing at all when there is no notice to show, so the layout has no empty card or extra
// gap between the add buttons and the content.
void InstancePage::buildCopyNotice(const InstancePresentation &shown)
{
    if (!shown.copyNoticeShown)
        return;
    auto *card = new CardFrame(m_content);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(
        makeIconBadge(u"copy"_s, warningColor, withAlpha(warningColor, 30), card, 34, 16));
    QLabel *notice = makeHint(tr("This instance still lives in your old launcher. Content below "
                                 "is read-only until it's copied into Halvoran."),
                              card, true);
    row->addWidget(notice, 1);
    QPushButton *copy = makeSecondary(tr("Copy now"), u"copy"_s, card, 34);
    // Separate from copyNoticeShown: the notice can be on the page with its button disabled.
    copy->setEnabled(shown.copyEnabled);
    connect(copy, &QPushButton::clicked, this, [this] { m_host.copyNow(); });
    row->addWidget(copy);
    m_contentLayout->addWidget(card);
}

void InstancePage::openModsFolder()
{
    const QString folder = contentFolder(m_host.current(), ContentKind::mods);
    // Without a path there is nothing to create or open, so the click has no effect.
    if (folder.isEmpty())
        return;
    // Creates missing parent folders too and does nothing if the folder exists. The result isn't
    // needed: if creation fails, for instance because a file has that name, the isDir() test below
    // stops the opening.
    QDir().mkpath(folder);
    // Only a folder is handed to the file manager; a file of that name would be run.
    if (QFileInfo(folder).isDir())
        Platform::openUrl(QUrl::fromLocalFile(folder));
}
