/*
 * Builds the scrolling settings page from cards and shows the stored settings, the selected
 * instance and the account on it. The switches store at once through makeSettingSwitch, and their
 * result, like the memory card's, ends in showSaved, which updates the status line at the bottom.
 * Work outside the page, such as deleting an instance or opening another page, goes through the
 * callbacks in m_actions. Several labels start empty, so the owner has to call
 * showSelectedInstance and showAccount after construction and again when the selection or the
 * account changes.
 */
#include "ui/window/pages/SettingsPage.h"

#include "core/Account.h"
#include "core/BuiltinSettings.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "ui/logic/AccountSelection.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/CardKit.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/ToggleSwitch.h"
#include "ui/widgets/WidgetFactories.h"
#include "ui/window/FolderOpening.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/MemoryCard.h"
#include "ui/window/pages/SettingsCard.h"

#include <QDir>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The widest a folder path may be drawn, in pixels; showPath cuts longer ones in the middle.
constexpr int pathWidth = 560;

// A two-column grid of equal columns for two cards side by side.
QGridLayout *makeCardPair(QWidget *left, QWidget *right)
{
    auto *grid = new QGridLayout;
    grid->setSpacing(14);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(left, 0, 0);
    grid->addWidget(right, 0, 1);
    return grid;
}

// One left-aligned button under a card's rows, with the card's closing stretch.
QPushButton *addClosingButton(SettingsCard *card, const QString &text, const QString &iconName)
{
    // Call this after the card's other rows are in: the stretch added here takes the spare height,
    // so a shorter card in a pair keeps its content at the top.
    QPushButton *button = addCardButton(card->body(), text, iconName, Qt::AlignLeft);
    card->body()->addStretch();
    return button;
}

// Shortens the path in the middle, so its start and its last folder stay readable, and keeps the
// whole path in the tooltip. On Windows C:/Games/one is shown as C:\Games\one. The label's text
// may therefore be cut and must not be read back as a path. The width is measured with the font
// the label has at this moment.
void showPath(QLabel *label, const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    label->setText(QFontMetrics(label->font()).elidedText(shown, Qt::ElideMiddle, pathWidth));
    label->setToolTip(plainToolTip(path));
}

// A folder row of the Folders card: its title and path, and Open.
QLabel *addFolderRow(SettingsCard *card, const QString &title, const QString &path,
                     std::function<void()> open)
{
    auto *row = new QFrame(card);
    row->setObjectName(u"settingsFolderRow"_s);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 10, 10, 10);
    layout->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *titleLabel = new QLabel(title, row);
    setTextLook(titleLabel, TextLook::SettingTitle);
    texts->addWidget(titleLabel);
    auto *pathLabel = new QLabel(row);
    pathLabel->setObjectName(u"settingsFolderPath"_s);
    pathLabel->setTextFormat(Qt::PlainText);
    QFont font = monospaceFont();
    font.setPixelSize(11);
    // Set before showPath, which measures the text with the label's font; in the other order the
    // path would be cut to fit the wrong font.
    pathLabel->setFont(font);
    showPath(pathLabel, path);
    texts->addWidget(pathLabel);
    layout->addLayout(texts, 1);
    QPushButton *button = makeButton(windowText("Open"), "halvoranSecondary", row, u"folder"_s, 32);
    // The row is the connection's context, so the callback goes away together with the row. It
    // runs at each click and can look up the folder then, whatever path the label was given.
    QObject::connect(button, &QPushButton::clicked, row, [open = std::move(open)] { open(); });
    layout->addWidget(button);
    card->body()->addWidget(row);
    return pathLabel;
}

} // namespace

SettingsPage::SettingsPage(SettingsPageActions actions, GameVersionCardServices versionServices,
                           qint64 totalRamMb, QWidget *parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    // Comes first, because the card builders below read the stored values to set their switches.
    Settings::load();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content is resized with the viewport, so long texts wrap to the width there is and no
    // sideways scrolling is needed.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll->viewport());
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 14, 28, 28);
    column->setSpacing(14);
    // Handed over while empty, as the window's other scrolling columns are.
    scroll->setWidget(content);

    auto *title = new QLabel(windowText("Settings"), content);
    title->setObjectName(u"halvoranPageTitle"_s);
    column->addWidget(title);
    auto *subtitle = new QLabel(
        windowText("Memory, game versions, updates, the console and where Halvoran keeps its "
                   "files."),
        content);
    subtitle->setObjectName(u"halvoranPageSub"_s);
    subtitle->setWordWrap(true);
    column->addWidget(subtitle);
    column->addSpacing(4);

    m_memory = new MemoryCard(totalRamMb, content);
    // The memory card reports each save here. The success text is passed along every time, but
    // showSaved uses it only when ok is true.
    m_memory->onSaved = [this](bool ok, const QString &error) {
        showSaved(ok, windowText("Saved. New memory limits apply the next time you press Play."),
                  error);
    };
    column->addWidget(m_memory);
    m_versionCard = new GameVersionCard(std::move(versionServices), content);
    column->addWidget(m_versionCard);
    // Tab takes controls in the order they are made: the left card of a pair is made first, in
    // a statement of its own, as arguments of one call are made in any order.
    QWidget *updates = buildUpdatesCard(content);
    QWidget *console = buildConsoleCard(content);
    column->addLayout(makeCardPair(updates, console));
    column->addWidget(buildFoldersCard(content));
    QWidget *account = buildAccountCard(content);
    QWidget *repair = buildRepairCard(content);
    column->addLayout(makeCardPair(account, repair));
    column->addWidget(buildDangerZone(content));

    m_status = new QLabel(windowText("Changes save automatically."), content);
    m_status->setObjectName(u"halvoranRowCaption"_s);
    m_status->setWordWrap(true);
    // Plain text, because showSaved also puts error messages here, and markup characters in them
    // should show as written.
    m_status->setTextFormat(Qt::PlainText);
    column->addWidget(m_status);
    column->addStretch(1);
}

// Makes a switch that starts on the stored value and calls store at each change. store returns
// whether the write worked and fills error when it did not; both go to showSaved. The saved text
// is left empty, so a switch that saves normally adds no message of its own.
ToggleSwitch *
SettingsPage::makeSettingSwitch(QWidget *parent, bool stored,
                                std::function<bool(bool on, QString *error)> store)
{
    auto *toggle = new ToggleSwitch(parent);
    // Set before the signal is connected, so showing the stored value can't trigger a save. It
    // also matters for the order in the constructor: the switches are made before m_status, which
    // showSaved writes to.
    toggle->setCheckedWithoutAnimation(stored);
    connect(toggle, &ToggleSwitch::toggled, this, [this, store = std::move(store)](bool on) {
        QString error;
        const bool ok = store(on, &error);
        showSaved(ok, QString(), error);
    });
    return toggle;
}

QWidget *SettingsPage::buildUpdatesCard(QWidget *parent)
{
    auto *card = new SettingsCard(u"refresh"_s, windowText("Updates"),
                                  windowText("Halvoran Launcher %1 (build %2)")
                                      .arg(BuiltinSettings::versionText())
                                      .arg(BuiltinSettings::buildNumber()),
                                  parent);
    // The value read and the setter passed along have to belong to the same setting, or the switch
    // would show one and store another.
    m_updatesToggle =
        makeSettingSwitch(card, Settings::checkUpdatesOnStart(), &Settings::setCheckUpdatesOnStart);
    card->body()->addWidget(SettingsCard::makeRow(windowText("Check when Halvoran opens"),
                                                  windowText("Looks for a newer launcher at "
                                                             "startup."),
                                                  m_updatesToggle, card));
    QPushButton *check =
        addClosingButton(card, windowText("Check now"), u"refresh"_s);
    connect(check, &QPushButton::clicked, this, [this] { m_actions.checkForUpdates(); });
    return card;
}

QWidget *SettingsPage::buildConsoleCard(QWidget *parent)
{
    auto *card =
        new SettingsCard(u"terminal"_s, windowText("Console"),
                         windowText("Live launcher and game output, with tokens removed."), parent);
    m_consoleToggle =
        makeSettingSwitch(card, Settings::consoleAutoOpen(), &Settings::setConsoleAutoOpen);
    card->body()->addWidget(SettingsCard::makeRow(windowText("Show while the game loads"),
                                                  windowText("Slides up from the bottom when you "
                                                             "press Play."),
                                                  m_consoleToggle, card));
    QPushButton *open =
        addClosingButton(card, windowText("Open console"), u"terminal"_s);
    connect(open, &QPushButton::clicked, this, [this] { m_actions.showPage(PageKey::console); });
    return card;
}

QWidget *SettingsPage::buildFoldersCard(QWidget *parent)
{
    auto *card =
        new SettingsCard(u"folder"_s, windowText("Folders"),
                         windowText("Where Halvoran keeps your game and launcher files."), parent);
    // The game folder follows the selected instance; showSelectedInstance fills its paths.
    m_gameFolderPath = addFolderRow(card, windowText("Game folder"), QString(),
                                    [this] { openFolder(m_actions.selectedGameDir()); });
    // The returned label is dropped here, as this path does not depend on the selected instance.
    addFolderRow(card, windowText("Launcher data"), Paths::dataDir(),
                 [] { openFolder(Paths::dataDir()); });
    // The game's own logs; the launcher's are under Folders in the top bar.
    m_logsPath = addFolderRow(card, windowText("Logs"), QString(),
                              [this] { openFolder(m_actions.selectedGameDir() + u"/logs"_s); });
    return card;
}

QWidget *SettingsPage::buildAccountCard(QWidget *parent)
{
    auto *card = new SettingsCard(
        u"user"_s, windowText("Account"),
        windowText("Sign-in, skins and Discord now live on the Accounts page."), parent);
    // Empty until showAccount fills it.
    m_accountLine = makeHint(QString(), card, true);
    card->body()->addWidget(m_accountLine);
    QPushButton *open =
        addClosingButton(card, windowText("Open Accounts"), u"arrow-up-right"_s);
    connect(open, &QPushButton::clicked, this, [this] { m_actions.showPage(PageKey::accounts); });
    return card;
}

QWidget *SettingsPage::buildRepairCard(QWidget *parent)
{
    auto *card =
        new SettingsCard(u"wrench"_s, windowText("Repair"),
                         windowText("If something looks broken, these fix most problems."), parent);
    // Names the instance that the two buttons below work on. The callbacks take no argument, so
    // this text stays right only if showSelectedInstance runs at each change of the selection.
    m_repairTarget = makeHint(QString(), card, true);
    card->body()->addWidget(m_repairTarget);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    QPushButton *redownload =
        makeButton(windowText("Re-download game"), "halvoranSecondary", card, u"download"_s, 34);
    connect(redownload, &QPushButton::clicked, this, [this] { m_actions.redownloadGame(); });
    row->addWidget(redownload);
    QPushButton *reset =
        makeButton(windowText("Reset instance"), "halvoranDanger", card, u"trash"_s, 34);
    connect(reset, &QPushButton::clicked, this, [this] { m_actions.resetInstance(); });
    row->addWidget(reset);
    row->addStretch();
    card->body()->addLayout(row);
    card->body()->addStretch();
    return card;
}

QWidget *SettingsPage::buildDangerZone(QWidget *parent)
{
    auto *card = new SettingsCard(u"trash"_s, windowText("Danger zone"),
                                  windowText("Delete an instance for good. Select it in the "
                                             "sidebar first."),
                                  parent, dangerColor, withAlpha(dangerColor, 36));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_deleteInfo = makeHint(QString(), card, true);
    // The text takes the spare width and wraps there, while the button keeps its own size at the
    // right edge.
    row->addWidget(m_deleteInfo, 1);
    m_deleteButton =
        makeButton(windowText("Delete instance"), "halvoranDanger", card, u"trash"_s, 34);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { m_actions.deleteInstance(); });
    row->addWidget(m_deleteButton, 0, Qt::AlignRight | Qt::AlignVCenter);
    card->body()->addLayout(row);
    return card;
}

// Takes the name and state from selected but the folder from m_actions.selectedGameDir(), so the
// owner has to change the selection before this call; otherwise the new name would stand beside
// the old folder's paths.
void SettingsPage::showSelectedInstance(const Instances::Info &selected)
{
    const QString name = shownInstanceName(selected);
    const QString gameDir = m_actions.selectedGameDir();
    showPath(m_gameFolderPath, gameDir);
    showPath(m_logsPath, gameDir + u"/logs"_s);
    m_repairTarget->setText(
        windowText("Re-download and Reset work on %1, the instance selected in the sidebar.")
            .arg(name));
    // The main instance is tested first, so its text wins even if pending is set as well. Each
    // branch sets the text, the button and its tooltip together, so nothing is left over from the
    // instance shown before.
    if (selected.isMain) {
        m_deleteInfo->setText(
            windowText("Halvoran Client is the main instance and can't be deleted. Use Reset "
                       "instance above to clear it. To delete another instance, select it in the "
                       "sidebar."));
        m_deleteButton->setEnabled(false);
        m_deleteButton->setToolTip(windowText("Halvoran Client can't be deleted."));
    } else if (selected.pending) {
        m_deleteInfo->setText(
            windowText("Selected instance: %1 (not copied into Halvoran yet).").arg(name));
        m_deleteButton->setEnabled(false);
        m_deleteButton->setToolTip(
            windowText("%1 hasn't been copied into Halvoran yet.").arg(name));
    } else {
        m_deleteInfo->setText(
            windowText("Selected instance: %1. Removes it from the sidebar and deletes its "
                       "folder, including its worlds, mods, screenshots and settings.")
                .arg(name));
        // Needed although the button starts enabled: an earlier selection of the main or a pending
        // instance may have disabled it.
        m_deleteButton->setEnabled(true);
        m_deleteButton->setToolTip(plainToolTip(windowText("Delete %1").arg(name)));
    }
}

void SettingsPage::showAccount(const Account &account)
{
    m_accountLine->setText(isSignedIn(account) ? windowText("Signed in as %1.").arg(account.name)
                                               : windowText("Not signed in."));
}

// Asks the memory card to write what it still holds back. The page's own switches need nothing
// here, as they store at each toggle.
void SettingsPage::savePendingChanges()
{
    m_memory->savePendingNow();
}

// Shows the result of a save in the status line. A failure stays there, marked as an error, until
// the next save that works; error is read only when ok is false.
void SettingsPage::showSaved(bool ok, const QString &savedText, const QString &error)
{
    if (ok) {
        // A success without a text changes the line only to clear a failure. After the memory
        // card's "Saved." message, a switch that saves leaves that message standing; after a
        // failed save, the same switch brings back "Changes save automatically."
        if (!savedText.isEmpty() || m_showsFailure)
            m_status->setText(savedText.isEmpty() ? windowText("Changes save automatically.")
                                                  : savedText);
        m_showsFailure = false;
        setSheetFlag(m_status, "error", false);
        return;
    }
    m_showsFailure = true;
    setSheetFlag(m_status, "error", true);
    const QString text = windowText("Couldn't save your settings: %1").arg(error);
    m_status->setText(text);
    // The status line is the last row of a scrolled column and may be out of view, so a failure is
    // also shown as a toast.
    m_actions.toast(text);
}
