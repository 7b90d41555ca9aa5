/*
 * Copies a link status answer into the caller's record, overwriting every field so that nothing
 * from an earlier answer survives.
 */
#include "services/DiscordLinkStatus.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

void parseLinkStatus(const QJsonObject &object, DiscordLinkStatus &status)
{
    status.known = true;
    status.busy = false;
    status.error.clear();
    status.linked = object.value("linked"_L1).toBool();
    const QJsonObject discord = object.value("discord"_L1).toObject();
    // An answer with "linked" true but no details still leaves linked set, with the Discord fields
    // empty; details sent beside a false "linked" are ignored.
    const bool withDiscord = status.linked && !discord.isEmpty();
    status.discordId = withDiscord ? discord.value("id"_L1).toString() : QString();
    status.username = withDiscord ? discord.value("username"_L1).toString() : QString();
    status.globalName = withDiscord ? discord.value("globalName"_L1).toString() : QString();
    status.avatarUrl = withDiscord ? discord.value("avatarUrl"_L1).toString() : QString();
    status.inGuild = withDiscord && discord.value("inGuild"_L1).toBool();
    status.isBoosting = withDiscord && discord.value("isBoosting"_L1).toBool();
    // Cleared before the early return, so old rewards go even without Discord details.
    status.rewards.clear();
    if (!withDiscord)
        return;
    const QJsonArray rewards = discord.value("rewards"_L1).toArray();
    for (const QJsonValue &reward : rewards)
        status.rewards.append(reward.toString());
}
