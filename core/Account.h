#pragma once

#include <QDateTime>
#include <QString>

// A signed-in Minecraft account as every part of the launcher passes it around, by value.
// Only uuid, name and msRefreshToken are ever stored; the access token lives in memory.
struct Account {
    QString uuid; // the player's profile id; the key of the account store
    QString name;
    QString accessToken;
    QDateTime accessTokenExpiry; // UTC; invalid when unknown
    QString msRefreshToken;

    // True while the access token may still be used: present, with a known expiry, and more
    // than a minute before it, so a game never starts with a token about to lapse.
    bool hasValidMinecraftToken() const;
};
