/*
 * Lets the player edit one instance in a fixed-size dialog with tab buttons on the left and one
 * scrolling page per tab on the right. The constructor walks one table twice, first for the
 * buttons and then for the pages, so a button's position in m_tabButtons equals its page's index
 * in the stack. The side column must come first because it creates the layout the buttons join,
 * and the stack must exist before pages go in. The name, icon and launch settings stay in the
 * controls until save() gathers them, writes them in one call and closes the dialog.
 */
#include "ui/window/pages/InstanceOptionsDialog.h"

#include "core/EnvironmentVariables.h"
#include "core/InstanceEdits.h"
#include "core/Settings.h"
#include "ui/logic/InstanceLaunchSettings.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/logic/OptionsStartTab.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/theme/WindowTheme.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/pages/LaunchSettingsTabs.h"
#include "ui/window/pages/OptionsBuilders.h"
#include "ui/window/pages/OptionsGeneralTab.h"
#include "ui/window/pages/OptionsPlatformTab.h"
#include "ui/window/pages/OptionsPreferencesTab.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

// Each tab button carries its icon name under this property, so showTab() can draw the icon again
// in the other colour without a second list to keep in step.
constexpr char tabIconProperty[] = "optIcon";
const QColor tabIconColour = mutedTextColor;
const QColor checkedTabIconColour = accentLightColor;

// A side tab and the page it shows.
struct SideTab {
    // Source text that is only marked for translation here; the button gets what windowText()
    // returns for it.
    const char *label;
    QLatin1StringView iconName;
    // Run once, while the constructor is still running: several of these lambdas hold references
    // to its parameters and must not be called later.
    std::function<QWidget *()> buildPage;
};

} // namespace

InstanceOptionsDialog::InstanceOptionsDialog(const Instances::Info &instance,
                                             const InstanceFacts &facts,
                                             InstanceOptionsActions actions, QWidget *parent)
    : QDialog(parent)
    , m_instance(instance)
    , m_actions(std::move(actions))
{
    // The dialog must be created with new, and a caller's plain pointer to it dangles once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowText("Instance options"));
    setObjectName(u"halvoranHome"_s);
    applyWindowTheme(this, homeStyleSheet());
    setFixedSize(860, 600);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *content = new QHBoxLayout;
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    root->addLayout(content, 1);
    QWidget *side = buildSideColumn();
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(u"optStack"_s);

    // The order of the entries is the tab order and also the build order. Startup creates
    // m_launchSettings, so it has to stay ahead of Network and Properties, which would otherwise
    // call through a null pointer.
    const SideTab sideTabs[] = {
        {QT_TRANSLATE_NOOP("HomeWindow", "General"), "settings"_L1,
         [this, &instance] {
             m_general = new OptionsGeneralTab(instance, this);
             m_general->onIconPicked = [this](const QString &key) {
                 m_headerIcon->setPixmap(
                     renderInstanceIcon(key, m_general->typedName(), 40, m_instance.folder, 2.0));
             };
             // The icon callback runs long after the constructor has returned, so it captures only
             // the dialog and takes the folder from m_instance, not from the constructor's
             // parameter.
             return m_general;
         }},
        {QT_TRANSLATE_NOOP("HomeWindow", "Platform"), "box"_L1,
         [this, &instance, &facts] {
             return new OptionsPlatformTab(instance, facts, m_actions, this);
         }},
        {QT_TRANSLATE_NOOP("HomeWindow", "Startup"), "rocket"_L1,
         [this, &instance] {
             // Its controls are made here, in the reading order of the pages; the next two
             // pages show them too.
             m_launchSettings = std::make_unique<LaunchSettingsTabs>(
                 launchSettingsOf(instance, Settings::minMemoryMb(), Settings::maxMemoryMb()),
                 this);
             return m_launchSettings->buildStartupPage(this);
         }},
        {QT_TRANSLATE_NOOP("HomeWindow", "Network"), "globe"_L1,
         [this] { return m_launchSettings->buildNetworkPage(this); }},
        {QT_TRANSLATE_NOOP("HomeWindow", "Properties"), "monitor"_L1,
         [this] { return m_launchSettings->buildPropertiesPage(this); }},
        {QT_TRANSLATE_NOOP("HomeWindow", "Preferences"), "wrench"_L1,
         [this, &instance] {
             return new OptionsPreferencesTab(
                 instance, m_actions,
                 [this] {
                     // Puts the reset values into the controls on the Startup, Network and
                     // Properties pages as well. Without this a later Save, which reads form(),
                     // would write back what the boxes held before the reset.
                     m_launchSettings->setForm(resetLaunchSettingsForm(m_launchSettings->form(),
                                                                       Settings::minMemoryMb(),
                                                                       Settings::maxMemoryMb()));
                 },
                 this);
         }},
        {QT_TRANSLATE_NOOP("HomeWindow", "Info"), "library"_L1,
         [this, &facts] { return buildInfoPage(facts); }},
    };
    // optionsStartTab() is given tabCount as the number of tabs, so a row added to the table
    // without raising the constant must not compile.
    static_assert(std::extent_v<decltype(sideTabs)> == tabCount);
    // Tab takes the controls in the order they are made: the side tabs first, then the pages.
    for (const SideTab &tab : sideTabs)
        addTabButton(windowText(tab.label), tab.iconName);
    for (const SideTab &tab : sideTabs)
        addPage(tab.buildPage());

    // Takes up the height left under the last tab button, so it has to be added after all of them.
    m_sideLayout->addStretch();
    content->addWidget(side, 0);
    content->addWidget(m_stack, 1);
    root->addWidget(buildFooter());
    // The stack shows its first page by itself, but no tab button is checked until this call, so
    // it is needed even when the start tab is 0.
    showTab(optionsStartTab(qEnvironmentVariable(EnvironmentVariables::optionsTab), tabCount));
    // Reading starts at the shown page's tab; left to itself, QDialog opens on Save because the
    // first stop is a push button.
    m_tabButtons.at(currentTab())->setFocus();
}

// Defined here because the header only forward-declares LaunchSettingsTabs, and the unique_ptr
// needs the complete type to delete it.
InstanceOptionsDialog::~InstanceOptionsDialog() = default;

// Also sets m_sideLayout and m_headerIcon, which addTabButton() and the General tab's icon
// callback use afterwards. The stretch under the tabs is left to the constructor, since the tabs
// don't exist yet.
QWidget *InstanceOptionsDialog::buildSideColumn()
{
    auto *side = new QWidget(this);
    side->setFixedWidth(230);
    side->setObjectName(u"optSide"_s);
    m_sideLayout = new QVBoxLayout(side);
    m_sideLayout->setContentsMargins(14, 18, 14, 14);
    m_sideLayout->setSpacing(4);
    auto *header = new QHBoxLayout;
    m_headerIcon = new QLabel(side);
    // Drawn with the same 40 and 2.0 as in the icon callback, so a newly picked icon replaces this
    // one at the same size.
    m_headerIcon->setPixmap(renderInstanceIcon(resolveIconKey(m_instance), m_instance.name, 40,
                                               m_instance.folder, 2.0));
    header->addWidget(m_headerIcon);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    titles->addWidget(makePlainLabel(shownInstanceName(m_instance), TextLook::ItemTitle, side));
    titles->addWidget(makeHint(windowText("Options"), side, false));
    header->addLayout(titles, 1);
    m_sideLayout->addLayout(header);
    m_sideLayout->addSpacing(14);
    return side;
}

QWidget *InstanceOptionsDialog::buildFooter()
{
    auto *footer = new QWidget(this);
    footer->setObjectName(u"optFoot"_s);
    auto *layout = new QHBoxLayout(footer);
    layout->setContentsMargins(24, 12, 24, 12);
    layout->addWidget(makeHint(windowText("Version changes in Platform apply right away. The "
                                             "other tabs apply with Save."),
                               footer, true));
    layout->addStretch();
    QPushButton *close =
        makeButton(windowText("Close"), "halvoranSecondary", footer, QString(), 36);
    QPushButton *save = makeButton(windowText("Save"), "halvoranPrimary", footer, u"check"_s, 36);
    layout->addWidget(close);
    layout->addWidget(save);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The local button named save hides the method of that name, hence the explicit this.
    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    // Return saves wherever the focus is; left alone, every push button of the dialog would be
    // a default of its own while it has the focus, the first icon getting it at the start. The
    // tabs are built before the footer, so all their buttons are here.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // Comes after the loop, which has cleared autoDefault on Save too. With no autoDefault button
    // left to take the role on focus, Save stays the default.
    save->setDefault(true);
    return footer;
}

QWidget *InstanceOptionsDialog::buildInfoPage(const InstanceFacts &facts)
{
    QWidget *page = makeOptPage(windowText("Info"), QString(), this);
    QFrame *card = makeCard(page);
    QVBoxLayout *layout = makeCardLayout(card);
    for (const auto &[key, value] : instanceInfoRows(m_instance, facts))
        layout->addWidget(makeInfoRow(key, value, card));
    // Relies on makeOptPage() giving the page a QVBoxLayout; the cast isn't checked at run time.
    auto *pageLayout = static_cast<QVBoxLayout *>(page->layout());
    pageLayout->addWidget(card);
    pageLayout->addStretch();
    return page;
}

void InstanceOptionsDialog::addTabButton(const QString &label, const QString &iconName)
{
    auto *button = new QPushButton(label, this);
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedHeight(38);
    button->setIcon(makeIcon(iconName, tabIconColour, 16));
    button->setIconSize(QSize(16, 16));
    button->setObjectName(u"optTab"_s);
    // Taken before the button is appended: with three buttons in the list the fourth gets 3, the
    // index its page will have in the stack.
    const int index = int(m_tabButtons.size());
    connect(button, &QPushButton::clicked, this, [this, index] { showTab(index); });
    button->setProperty(tabIconProperty, iconName);
    m_sideLayout->addWidget(button);
    m_tabButtons.append(button);
}

// Wraps the page in a scroll area of its own, so a tall page scrolls inside the fixed-size dialog
// and each tab keeps its scroll position while another is shown. Pages must be added in the order
// of their buttons.
void InstanceOptionsDialog::addPage(QWidget *page)
{
    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    page->setObjectName(u"optPage"_s);
    scroll->setWidget(page);
    m_stack->addWidget(scroll);
}

void InstanceOptionsDialog::showTab(int index)
{
    // Sets the checked state of all the buttons, not just the two that change: a click on the tab
    // already shown has just unchecked its button, and this checks it again. setChecked() doesn't
    // emit clicked, so there is no recursion.
    for (int n = 0; n < m_tabButtons.size(); ++n) {
        QPushButton *button = m_tabButtons.at(n);
        button->setChecked(n == index);
        button->setIcon(makeIcon(button->property(tabIconProperty).toString(),
                                 n == index ? checkedTabIconColour : tabIconColour, 16));
    }
    // The stack ignores an index it has no page for, while the loop above would leave no tab
    // checked, so callers should pass 0 to tabCount - 1.
    m_stack->setCurrentIndex(index);
}

int InstanceOptionsDialog::currentTab() const
{
    return m_stack->currentIndex();
}

void InstanceOptionsDialog::save()
{
    // Asked at the moment of saving, because a game can start while the dialog is open.
    if (m_actions.instanceBusy(m_instance.id)) {
        m_actions.toast(windowText("Close Minecraft first."));
        return;
    }
    const QString typedName = m_general->typedName();
    QString error;
    if (!Instances::writeCfgValues(m_instance.id,
                                   optionsSaveValues(m_instance, typedName, m_general->iconKey(),
                                                     m_launchSettings->form()),
                                   &error)) {
        // After a failed write the dialog stays open with the typed values still in its controls,
        // so the player can try again.
        m_actions.toast(error);
        return;
    }
    // The main instance is announced under its present name whatever was typed; for the others
    // savedInstanceName() works the name out from the typed text.
    const QString savedName =
        m_instance.isMain ? m_instance.name : savedInstanceName(m_instance, typedName);
    m_actions.toast(windowText("Saved %1").arg(savedName));
    accept();
    // accept() hides the dialog, but its deletion waits for the event loop, so the members can
    // still be used here. The refresh follows the write, so the views read the new values.
    m_actions.refreshViews(m_instance.id);
}
