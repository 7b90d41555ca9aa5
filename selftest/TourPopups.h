#pragma once

#include <QPixmap>
#include <QString>

class HomeWindow;
class ShotRun;

// The pop-ups and the sheet of the first screenshot tour, each built the way the window builds
// its own, shown on its own for a moment, laid over a grab of the window and saved; each is
// destroyed right after its picture. GUI thread, inside the tour's call.
namespace TourPopups {

// The account switcher under the account row, listing the window's accounts.
void saveAccountSwitcher(HomeWindow &window, ShotRun &shots, const QString &name);
// The Discord pop-up under the top bar's Discord button: the window's link as it is now when
// linked, else the unlinked explanation.
void saveDiscordPopup(HomeWindow &window, ShotRun &shots, const QString &name, bool linked);
// The instance switcher under the Play button, on a canvas grown to hold all of it.
void saveInstanceSwitcher(HomeWindow &window, ShotRun &shots, const QString &name);
// Every kind of status chip beside a caption, on a sheet of its own.
QPixmap statusChipSheet(const QString &accountName);

} // namespace TourPopups
