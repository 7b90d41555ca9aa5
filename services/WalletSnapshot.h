#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QStringList>

// One wallet state of the web account as the store last described it; a plain value copied
// into signals. The default snapshot (valid false) stands for "nothing known yet".
struct WalletSnapshot {
    bool valid = false;
    QString name;
    QString picture; // an https address or empty
    QStringList via; // sign-in providers as the store names them
    int coins = 0;
    bool plusActive = false;
    QString plan;
    QStringList owned;
    QString why;
    int coinsDelta = 0; // coins minus the coins of the snapshot this one replaced, held to int

    // Builds a valid snapshot from the store's wallet object; previousCoins feeds coinsDelta.
    // Members of the wrong type read as empty, false or 0; a picture that is not https is
    // dropped, so an avatar is never fetched in the clear.
    static WalletSnapshot fromJson(const QJsonObject &wallet, int previousCoins);
};

Q_DECLARE_METATYPE(WalletSnapshot)
