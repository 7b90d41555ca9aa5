#pragma once

#include "core/Account.h"

#include <QJsonObject>
#include <QString>

// The file through which a started game finds its wallet: "config/halvoran-wallet.json" in the
// game folder, compact JSON with "token", "base" (the store API base), "from" ("launcher") and
// "uuid", the player the token was minted for, so a shared game folder never hands one player's
// token to another. Written atomically and readable by the owner alone. Any thread.

// The player's uuid as the store keys it: lower case, 8-4-4-4-12 when it has 32 digits, else
// lower case without dashes.
QString canonicalUuid(const Account &account);

QString gameWalletConfigPath(const QString &gameFolder);

// The config's object; empty when the file is missing, unreadable or not a JSON object.
QJsonObject readGameWalletConfig(const QString &gameFolder);

// Replaces the config with the token of player uuid and the current store base.
bool writeGameWalletConfig(const QString &gameFolder, const QString &token, const QString &uuid,
                           QString *error = nullptr);

// Writes the object as the config, compact.
bool writeGameWalletConfigObject(const QString &gameFolder, const QJsonObject &config,
                                 QString *error = nullptr);
