#pragma once

#include "services/HalvoranWallet.h"

#include <QString>
#include <QStringList>

#include <optional>

// What the window's Halvoran account card shows, kept apart from its widgets so the rules can be
// checked without a window. Texts are translated under "HomeWindow". GUI thread only.
struct HalvoranAccountCardState {
    bool signedIn = false;
    QString name;                // display name; an empty snapshot name keeps it
    QString providers;           // label after "Linked with"; empty until the store names them
    std::optional<int> coins;    // no figure until the store has told us one
    QString picture;             // avatar address of the last snapshot
    QString avatarUrl;           // https avatar address last requested

    // Outside mock mode the card starts with no name, providers or coin figure: nothing invented
    // is shown as the player's. The screenshot tours (mock) show a sample player.
    static HalvoranAccountCardState initial(bool mock);

    // Takes over what the card shows from a snapshot of a signed-in wallet; an invalid one only
    // marks the card signed in. True when the coins differ from a figure shown before, so the
    // card may highlight the change.
    bool applySignedInSnapshot(const WalletSnapshot &snapshot);

    QString caption() const;     // "Linked with %1"; empty while the providers are unknown
    QString coinText() const;    // grouped by the default locale; empty while unknown
    QString avatarLetter() const; // first letter of the trimmed name, "H" without one
};

// The providers as the card names them: the first two of "via" ("discord" -> Discord,
// "email" -> email, anything else Google; Google alone without entries), joined by " · ",
// with " · Halvoran+" after them when plus is active.
QString linkedProvidersLabel(const QStringList &via, bool plusActive);

// The line under the coin count: "● Live" (rich text) on a live stream, "Syncing…" otherwise.
struct LiveIndicator {
    QString text;
    QString toolTip;
};
LiveIndicator liveIndicator(HalvoranWallet::Conn conn);
