/*
 * Keeps the shared record behind the identity fakes: which tokens exist, which are still good,
 * whose they are, and which checks failed. Each token carries its player's index from one exchange
 * to the next. Revoking ends a token's validity but leaves its owner and its place in the issued
 * list.
 */
#include "FakeIdentityLedger.h"

#include "FakeServer.h"

using namespace Qt::StringLiterals;

void FakeIdentityLedger::addPlayer(const Player &added)
{
    m_morePlayers.append(added);
}

int FakeIdentityLedger::nextSignInPlayer()
{
    // With two added players the turns run 0, 1, 2, 0. Players added after a sign-in join at the
    // current count, not at the first player.
    return int(m_signIns++ % (m_morePlayers.size() + 1));
}

const FakeIdentityLedger::Player &FakeIdentityLedger::playerAt(int index) const
{
    // Index 0 is the public player and index i the list's entry i - 1; an index out of range gives
    // the first player.
    return index <= 0 || index > m_morePlayers.size() ? player : m_morePlayers.at(index - 1);
}

int FakeIdentityLedger::playerOf(const QString &token) const
{
    return m_tokenPlayers.value(token);
}

QString FakeIdentityLedger::issue(Kind kind, int playerIndex)
{
    static const QHash<Kind, QString> prefixes{
        {Kind::Code, u"M.C5+code/"_s},         {Kind::MsAccess, u"EwB+msa/"_s},
        {Kind::MsRefresh, u"M.R3+refresh/"_s}, {Kind::XboxUser, u"xbl+user/"_s},
        {Kind::Xsts, u"xsts+token/"_s},        {Kind::GameAccess, u"eyJ.game+access/"_s}};
    // One counter serves all kinds, so no two tokens are equal: a first code M.C5+code/1== may be
    // followed by M.R3+refresh/2==.
    const QString token = prefixes.value(kind) + QString::number(++m_counter) + u"=="_s;
    m_issued[kind].append(token);
    m_valid[kind].insert(token);
    m_tokenPlayers.insert(token, playerIndex);
    return token;
}

bool FakeIdentityLedger::isValid(Kind kind, const QString &token) const
{
    // The kind counts too: a live refresh token is not valid as a game access token.
    return m_valid.value(kind).contains(token);
}

void FakeIdentityLedger::revoke(Kind kind, const QString &token)
{
    m_valid[kind].remove(token);
}

QStringList FakeIdentityLedger::issued(Kind kind) const
{
    return m_issued.value(kind);
}

void FakeIdentityLedger::violation(const FakeRequest &request, const QString &check)
{
    m_violations.append(request.path + u": "_s + check);
}

QStringList FakeIdentityLedger::violations() const
{
    return m_violations;
}

bool FakeIdentityLedger::expectHeader(const FakeRequest &request, const QByteArray &name,
                                      const QByteArray &value)
{
    if (request.header(name) == value)
        return true;
    violation(request, QString::fromLatin1(name + ": " + value));
    return false;
}

bool FakeIdentityLedger::expectNoHeader(const FakeRequest &request, const QByteArray &name)
{
    if (!request.headers.contains(name.toLower()))
        return true;
    violation(request, u"no "_s + QString::fromLatin1(name));
    return false;
}

bool FakeIdentityLedger::expectJsonPost(const FakeRequest &request)
{
    // The checks stop at the first failure. A wrong header leaves two entries, its own and the
    // general one below; a wrong method leaves only the general one.
    if (request.method == "POST" && expectHeader(request, "Content-Type", "application/json")
        && expectNoHeader(request, "Accept") && expectNoHeader(request, "Authorization"))
        return true;
    violation(request, u"a JSON POST with only the launcher's headers"_s);
    return false;
}
