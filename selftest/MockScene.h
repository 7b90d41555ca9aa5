#pragma once

#include "core/Account.h"
#include "services/DiscordLinkStatus.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>

class HomeWindow;

// The made-up people of the screenshot tours: three accounts that were never signed in, with
// the first one's skin and the other two's hue-turned copies of the default skin, and a Discord
// link that does not exist. Nothing of it is written to a store.
namespace MockScene {

// Account 1 (current), 2 and 3, with empty tokens.
QList<Account> accounts();
// The skin of each account by uuid: account 1 wears skin (the default skin when null), 2 and 3
// the default skin turned by 160 and 40 degrees of hue.
QHash<QString, QImage> skins(const QImage &skin);
// A linked, boosting member of the maker's server.
DiscordLinkStatus linkedDiscord();

// Writes the status into the window's link and announces it, as a real status change would.
void announceDiscord(HomeWindow &window, const DiscordLinkStatus &status);

} // namespace MockScene
