/*
 * Builds the invented accounts, skins and linked chat status that stand in for real data in
 * pictures. skins() keys its images by the uuids accounts() returns, so the two must stay in step.
 */
#include "selftest/MockScene.h"

#include "selftest/HueShift.h"
#include "ui/theme/BuiltInSkin.h"
#include "ui/window/HomeWindow.h"

using namespace Qt::StringLiterals;

namespace {


Account mockAccount(const QString &uuid, const QString &name)
{
    Account account;
    account.uuid = uuid;
    account.name = name;
    return account;
}

} // namespace

namespace MockScene {

QList<Account> accounts()
{
    return {mockAccount(u"4f1c2a9be07d4d3a8c5e6b7a9d0e1f23"_s, u"Kai"_s),
            mockAccount(u"00000000000000000000000000000002"_s, u"Wrenfall"_s),
            mockAccount(u"00000000000000000000000000000003"_s, u"Ashgrove"_s)};
}

// Calls accounts() afresh and addresses it by position: a removed entry would put at() out of
// range, and an added one would get no skin.
QHash<QString, QImage> skins(const QImage &skin)
{
    const QImage defaultSkin = builtInSkin();
    const QList<Account> listed = accounts();
    return {{listed.at(0).uuid, skin.isNull() ? defaultSkin : skin},
            {listed.at(1).uuid, hueShifted(defaultSkin, 160)},
            {listed.at(2).uuid, hueShifted(defaultSkin, 40)}};
}

DiscordLinkStatus linkedDiscord()
{
    DiscordLinkStatus status;
    status.known = true;
    status.linked = true;
    status.discordId = u"0"_s;
    status.username = u"moonrunner"_s;
    status.globalName = u"Moon Runner"_s;
    status.inGuild = true;
    status.isBoosting = true;
    return status;
}

void announceDiscord(HomeWindow &window, const DiscordLinkStatus &status)
{
    // The field is written before the signal goes out, so a slot that reads the link instead of
    // its argument already finds the new status.
    DiscordLink &link = window.discordLink();
    link.status = status;
    Q_EMIT link.statusChanged(status);
}

} // namespace MockScene
