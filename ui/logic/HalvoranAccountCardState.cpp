/*
 * Turns wallet snapshots into the texts of an account card. A state starts from initial(), and
 * applySignedInSnapshot() overwrites its fields. The text methods derive their results from those
 * fields on each call, so nothing needs refreshing after a change. Only the provider label is
 * stored ready-made and translated, built by linkedProvidersLabel() when a valid snapshot arrives.
 */
#include "ui/logic/HalvoranAccountCardState.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HomeWindow", text);
}

} // namespace

HalvoranAccountCardState HalvoranAccountCardState::initial(bool mock)
{
    HalvoranAccountCardState state;
    if (mock) {
        state.providers = tr("Google");
        state.name = u"YourName"_s;
        state.coins = 1240;
    }
    return state;
}

bool HalvoranAccountCardState::applySignedInSnapshot(const WalletSnapshot &snapshot)
{
    signedIn = true;
    // An invalid snapshot means "nothing known yet": its zero is not the player's balance, nor
    // its empty provider list the player's providers.
    if (!snapshot.valid)
        return false;
    if (!snapshot.name.isEmpty())
        name = snapshot.name;
    // Unlike the name, an empty picture address replaces the old one.
    picture = snapshot.picture;
    providers = linkedProvidersLabel(snapshot.via, snapshot.plusActive);
    // The exchange stores the new figure and hands back the old one: unknown then 500 returns
    // false, 500 then 500 false, 500 then 620 true.
    const std::optional<int> previous = std::exchange(coins, snapshot.coins);
    return previous && *previous != snapshot.coins;
}

QString HalvoranAccountCardState::caption() const
{
    return providers.isEmpty() ? QString() : tr("Linked with %1").arg(providers);
}

QString HalvoranAccountCardState::coinText() const
{
    return coins ? QLocale().toString(*coins) : QString();
}

QString HalvoranAccountCardState::avatarLetter() const
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return u"H"_s;
    // A whole character, never half of a surrogate pair or a letter without its accent.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, trimmed);
    // toNextBoundary() gives -1 when it finds no boundary; one code unit is taken then.
    const qsizetype end = graphemes.toNextBoundary();
    return trimmed.left(end > 0 ? end : 1).toUpper();
}

QString linkedProvidersLabel(const QStringList &via, bool plusActive)
{
    QStringList labels;
    // mid() copes with shorter lists, and order is kept: "email", "discord", "x" gives "email ·
    // Discord".
    for (const QString &provider : via.mid(0, 2)) {
        if (provider == "discord"_L1)
            labels.append(tr("Discord"));
        else if (provider == "email"_L1)
            labels.append(tr("email"));
        else
            labels.append(tr("Google"));
    }
    if (labels.isEmpty())
        labels.append(tr("Google"));
    QString label = labels.join(u" · "_s);
    if (plusActive)
        label += tr(" · Halvoran+");
    return label;
}

LiveIndicator liveIndicator(HalvoranWallet::Conn conn)
{
    if (conn == HalvoranWallet::Live)
        return {u"<span style='color:#34d399;'>●</span> Live"_s,
                tr("Connected: purchases on the site or in game show up here instantly.")};
    return {tr("Syncing…"), tr("Reconnecting to the Halvoran store…")};
}
