/*
 * Builds the window's pop-ups and a sheet of status chips filled with the window's present data,
 * and turns them into pictures. Each save function creates its popup, fills it, works out a
 * position from the widget it belongs to, and lets ShotGrabs show and paste it before ShotRun
 * writes the file. All of that happens before the function returns, so a local owner is enough to
 * keep the popup alive for its picture. The chip sheet is returned to the caller instead of being
 * saved.
 */
#include "selftest/TourPopups.h"

#include "selftest/EventLoopWait.h"
#include "selftest/ShotGrabs.h"
#include "selftest/ShotRun.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/AccountPopup.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/DiscordButton.h"
#include "ui/widgets/DiscordPopup.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/StatusChip.h"
#include "ui/logic/WindowText.h"
#include "ui/window/HomeWindow.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The pop-ups sit this far left of and above their anchor, like the window's own.
const QPoint popupOffset(-18, -12);
constexpr int instanceSwitcherWidth = 392;
constexpr int chipRowHeight = 50;
constexpr int sheetWidth = 560;
constexpr int sheetSettleMs = 300;

// The button has no meta-object of its own, so findChild would take any tool button.
const DiscordButton *discordButton(const HomeWindow &window)
{
    for (const QToolButton *button : window.findChildren<QToolButton *>()) {
        if (const auto *discord = dynamic_cast<const DiscordButton *>(button))
            return discord;
    }
    return nullptr;
}

// One line of the chip sheet: text is shown inside the chip, caption beside it explains when that
// kind appears.
struct ChipRow {
    StatusKind kind;
    QString text;
    QString caption;
};

} // namespace

namespace TourPopups {

void saveAccountSwitcher(HomeWindow &window, ShotRun &shots, const QString &name)
{
    auto popup = std::make_unique<AccountPopup>(nullptr);
    popup->setEntries(window.accountEntries());
    ClickRow *row = window.accountRow();
    // The anchor is the row's bottom left corner. With that corner at (40, 80) the popup lands at
    // (22, 68), overlapping the row a little.
    const QPoint anchor = row ? row->mapTo(&window, QPoint(0, row->height())) : QPoint();
    shots.saveMockShot(ShotGrabs::grabPopupOver(window, *popup, anchor + popupOffset, ShotGrabs::PopupCanvas::OverWindow),
               name);
}

void saveDiscordPopup(HomeWindow &window, ShotRun &shots, const QString &name, bool linked)
{
    DiscordPopupState state;
    state.accountName = window.account().name;
    // The caller picks the state to show. Without linked, the link fields keep their defaults even
    // if the window has a link, so a tour can picture both states.
    if (linked) {
        const DiscordLinkStatus &link = window.discordLink().status;
        state.linked = true;
        state.inServer = link.inGuild;
        state.booster = link.isBoosting;
        // An account without a global name is shown under its username.
        state.displayName = link.globalName.isEmpty() ? link.username : link.globalName;
        state.username = link.username;
    }
    // The window is the parent here, yet the unique_ptr still owns the popup: deleting it first
    // takes it off the window's child list, so it is not deleted twice.
    auto popup = std::make_unique<DiscordPopup>(&window);
    popup->setState(state);
    QPoint at;
    if (const DiscordButton *button = discordButton(window)) {
        const QPoint corner = button->mapTo(&window, QPoint(button->width(), button->height()));
        // The position depends on the popup's width, so it must be sized here already, before
        // grabPopupOver() does so again.
        popup->adjustSize();
        // Mirrors the offset for a right-aligned popup: with the button's bottom right corner at
        // (1200, 60) and a width of 300, it sits at (918, 48) and reaches 18 pixels past the
        // button. Without a button it stays at the window's top left corner.
        at = QPoint(corner.x() - popup->width() - popupOffset.x(), corner.y() + popupOffset.y());
    }
    shots.saveMockShot(ShotGrabs::grabPopupOver(window, *popup, at, ShotGrabs::PopupCanvas::OverWindow), name);
}

void saveInstanceSwitcher(HomeWindow &window, ShotRun &shots, const QString &name)
{
    auto popup = std::make_unique<InstancePopup>(nullptr);
    // A fixed width leaves only the height for adjustSize() to choose, so the popup grows
    // downwards with its number of entries.
    popup->setFixedWidth(instanceSwitcherWidth);
    popup->setEntries(window.instanceEntries());
    PlayButton *play = window.playButton();
    const QPoint anchor = play ? play->mapTo(&window, QPoint(0, play->height())) : QPoint();
    shots.saveMockShot(ShotGrabs::grabPopupOver(window, *popup, anchor + popupOffset, ShotGrabs::PopupCanvas::ExtendBelow), name);
}

QPixmap statusChipSheet(const QString &accountName)
{
    const QList<ChipRow> rows = {
        {StatusKind::Working, windowText("Starting Minecraft…"), windowText("working / loading")},
        {StatusKind::Running, windowText("Game running"), windowText("game is open")},
        {StatusKind::Done, windowText("Signed in as %1").arg(accountName), windowText("done")},
        {StatusKind::Info, windowText("Mods updated"), windowText("info")},
        {StatusKind::Error, windowText("Game crashed · exit 255"),
         windowText("error (click opens the console)")},
    };
    // A widget without a parent is a window of its own. It lives on the stack and owns the chips,
    // captions and layout made below, which go with it on return.
    QWidget sheet;
    sheet.setStyleSheet(u"background: #121317;"_s);
    sheet.setPalette(darkPalette());
    auto *grid = new QGridLayout(&sheet);
    grid->setContentsMargins(24, 22, 24, 22);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(14);
    for (int index = 0; index < rows.size(); ++index) {
        auto *chip = new StatusChip(&sheet);
        chip->setState(rows.at(index).kind, rows.at(index).text);
        grid->addWidget(chip, index, 0, Qt::AlignLeft);
        auto *caption = new QLabel(rows.at(index).caption, &sheet);
        caption->setStyleSheet(
            u"color: #8c8d97; font-size: 12px; background: transparent;"_s);
        grid->addWidget(caption, index, 1, Qt::AlignVCenter);
    }
    // Five rows give 5 * 50 + 30 = 280, so the sheet is 560x280.
    sheet.resize(sheetWidth, int(rows.size()) * chipRowHeight + 30);
    sheet.show();
    // Gives the shown sheet time to lay itself out and paint before it is grabbed.
    mockWait(sheetSettleMs);
    return sheet.grab();
}

} // namespace TourPopups
