#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What the launcher knows of the current account's Discord link; a plain value copied into
// signals. The default record (all false and empty) stands for "nothing known yet".
struct DiscordLinkStatus {
    bool known = false;  // a status answer, or an error for a status request, has arrived
    bool linked = false; // the service reports a linked Discord account
    bool busy = false;   // a link or unlink operation is in progress
    QString discordId;
    QString username;   // shown after an at sign
    QString globalName; // display name; empty when the user has none
    QString avatarUrl;
    bool inGuild = false;    // member of the maker's Discord server
    bool isBoosting = false; // boosts that server
    QStringList rewards;     // reward names as the service reports them
    QString error;           // for the player, about the last operation; empty when none

    bool operator==(const DiscordLinkStatus &other) const = default;
};

Q_DECLARE_METATYPE(DiscordLinkStatus)

// Fills status from the service's link status object: known set, busy and error cleared; the
// Discord fields only when "linked" is true and "discord" is a non-empty object, otherwise they
// are emptied. Members of another type read as empty or false; a reward that is not a text
// keeps its place as an empty text.
void parseLinkStatus(const QJsonObject &object, DiscordLinkStatus &status);
