/*
 * Plays the OAuth authorization code flow with PKCE, and the refresh that follows it. authorize()
 * issues a code and keeps the redirect address and challenge it was asked with; token() holds the
 * exchange against that pair and issues tokens to the player the code belongs to. Whether a code
 * or token is still good is decided by the ledger, while m_codes only holds the terms of each
 * code. Tokens are issued after the checks have passed, so a refused request creates none.
 */
#include "FakeIdentityPlatform.h"

#include "FakeIdentityLedger.h"
#include "FakeServer.h"
#include "core/BuiltinSettings.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

using namespace Qt::StringLiterals;
using Kind = FakeIdentityLedger::Kind;

namespace {

const QString authority = u"/msa/oauth2/v2.0"_s;

// application/x-www-form-urlencoded as the real service reads it: "+" is a space.
QList<QPair<QString, QString>> parseForm(const QByteArray &body)
{
    QList<QPair<QString, QString>> fields;
    for (QByteArray pair : body.split('&')) {
        // Must come before the percent-decoding, or a "+" that was sent as %2B would become a
        // space as well. A code sent raw as M.C5+code/1== turns into "M.C5 code/1==" and is
        // refused.
        pair.replace('+', ' ');
        // Only the first "=" separates name from value, so the "==" at the end of a token stays in
        // the value.
        const qsizetype equals = pair.indexOf('=');
        fields.append({QUrl::fromPercentEncoding(pair.left(equals)),
                       equals < 0 ? QString() : QUrl::fromPercentEncoding(pair.mid(equals + 1))});
    }
    return fields;
}

// The 32 hash bytes give 43 Base64 characters without padding, the length authorize() demands of a
// challenge.
QString s256(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

FakeIdentityPlatform::FakeIdentityPlatform(FakeServer &server, FakeIdentityLedger &ledger)
    : m_ledger(ledger)
{
    server.handle(authority + u"/authorize"_s,
                  [this](const FakeRequest &request) { return authorize(request); });
    server.handle(authority + u"/token"_s,
                  [this](const FakeRequest &request) { return token(request); });
}

// Stays in force for all later authorize requests until it is called with an empty error.
void FakeIdentityPlatform::deny(const QString &error, const QString &description)
{
    m_denyError = error;
    m_denyDescription = description;
}

void FakeIdentityPlatform::setRotateRefreshTokens(bool rotate)
{
    m_rotate = rotate;
}

FakeReply FakeIdentityPlatform::authorize(const FakeRequest &request)
{
    const QUrlQuery query(request.query);
    const auto value = [&query](const QString &name) {
        return query.queryItemValue(name, QUrl::FullyDecoded);
    };
    const QString redirectUri = value(u"redirect_uri"_s);
    const QUrl redirect(redirectUri);
    QString failed;
    // Only the first failing check is reported. port() is -1 for an address without a port, so the
    // launcher has to name its listener's port.
    if (value(u"client_id"_s) != BuiltinSettings::msaClientId())
        failed = u"client_id"_s;
    else if (value(u"response_type"_s) != "code"_L1)
        failed = u"response_type=code"_s;
    else if (redirect.scheme() != "http"_L1 || redirect.host() != "localhost"_L1
             || redirect.port() <= 0 || redirect.path() != "/"_L1)
        failed = u"redirect_uri on http://localhost:<port>/"_s;
    else if (value(u"scope"_s) != BuiltinSettings::msaScope())
        failed = u"scope"_s;
    else if (value(u"state"_s).isEmpty())
        failed = u"state"_s;
    else if (value(u"code_challenge_method"_s) != "S256"_L1
             || value(u"code_challenge"_s).size() != 43)
        failed = u"S256 code challenge"_s;
    if (!failed.isEmpty()) {
        m_ledger.violation(request, failed);
        return FakeReply::withStatus(400, "bad authorize request: " + failed.toUtf8());
    }

    QUrlQuery back;
    // A denial comes after the checks, so a malformed request still gets 400. It issues no code
    // and does not use up a player's turn.
    if (!m_denyError.isEmpty()) {
        back.addQueryItem(u"error"_s, m_denyError);
        back.addQueryItem(u"error_description"_s, m_denyDescription);
    } else {
        const QString code = m_ledger.issue(Kind::Code, m_ledger.nextSignInPlayer());
        // Stored for token(), which wants the same redirect address and the verifier of this
        // challenge.
        m_codes.insert(code, {redirectUri, value(u"code_challenge"_s)});
        back.addQueryItem(u"code"_s, code);
    }
    back.addQueryItem(u"state"_s, value(u"state"_s));
    QByteArray encoded;
    // Encoded by hand so that the special characters of a code survive the redirect: M.C5+code/1==
    // goes out as M.C5%2Bcode%2F1%3D%3D.
    for (const auto &[name, item] : back.queryItems(QUrl::FullyDecoded)) {
        encoded += (encoded.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '='
                   + QUrl::toPercentEncoding(item);
    }
    return FakeReply::redirect(redirectUri + u'?' + QString::fromLatin1(encoded));
}

FakeReply FakeIdentityPlatform::token(const FakeRequest &request)
{
    if (request.method != "POST"
        || !m_ledger.expectHeader(request, "Content-Type", "application/x-www-form-urlencoded"))
        return invalidGrant(request, u"a form POST"_s);
    const QList<QPair<QString, QString>> form = parseForm(request.body);
    // names keeps the order and any repeats for the comparison below, while fields keeps just the
    // last value of a repeated name.
    QStringList names;
    QHash<QString, QString> fields;
    for (const auto &[name, value] : form) {
        names.append(name);
        fields.insert(name, value);
    }
    if (fields.value(u"client_id"_s) != BuiltinSettings::msaClientId()
        || fields.value(u"scope"_s) != BuiltinSettings::msaScope())
        return invalidGrant(request, u"client_id and scope"_s);

    QString refreshToken;
    int playerIndex = 0;
    const QString grant = fields.value(u"grant_type"_s);
    if (grant == "authorization_code"_L1) {
        // The exact list also refuses extra, missing and repeated fields.
        if (names
            != QStringList{u"client_id"_s, u"grant_type"_s, u"code"_s, u"redirect_uri"_s,
                           u"scope"_s, u"code_verifier"_s})
            return invalidGrant(request, u"code form fields in order"_s);
        const QString code = fields.value(u"code"_s);
        if (!m_ledger.isValid(Kind::Code, code))
            return invalidGrant(request, u"a code issued once"_s);
        // Revoked before the redirect and verifier are compared, so a failed exchange uses the
        // code up too.
        m_ledger.revoke(Kind::Code, code);
        const Grant issued = m_codes.value(code);
        if (fields.value(u"redirect_uri"_s) != issued.redirectUri)
            return invalidGrant(request, u"the authorize request's redirect_uri"_s);
        if (s256(fields.value(u"code_verifier"_s)) != issued.challenge)
            return invalidGrant(request, u"the verifier of the challenge"_s);
        // Works although the code is revoked by now, because the ledger keeps a token's owner.
        playerIndex = m_ledger.playerOf(code);
        refreshToken = m_ledger.issue(Kind::MsRefresh, playerIndex);
    } else if (grant == "refresh_token"_L1) {
        if (names != QStringList{u"client_id"_s, u"grant_type"_s, u"refresh_token"_s, u"scope"_s})
            return invalidGrant(request, u"refresh form fields in order"_s);
        const QString old = fields.value(u"refresh_token"_s);
        if (!m_ledger.isValid(Kind::MsRefresh, old))
            return invalidGrant(request, u"a live refresh token"_s);
        playerIndex = m_ledger.playerOf(old);
        // Without rotation refreshToken stays empty, which leaves the field out of the reply, and
        // the old token remains valid.
        if (m_rotate) {
            m_ledger.revoke(Kind::MsRefresh, old);
            refreshToken = m_ledger.issue(Kind::MsRefresh, playerIndex);
        }
    } else {
        return invalidGrant(request, u"grant_type"_s);
    }

    // The access token goes to the player found above, so a refresh stays with the player who
    // signed in.
    QJsonObject reply{{"token_type"_L1, u"Bearer"_s},
                      {"scope"_L1, BuiltinSettings::msaScope()},
                      {"expires_in"_L1, 3600},
                      {"access_token"_L1, m_ledger.issue(Kind::MsAccess, playerIndex)}};
    if (!refreshToken.isEmpty())
        reply.insert("refresh_token"_L1, refreshToken);
    return FakeReply::ok(QJsonDocument(reply).toJson(QJsonDocument::Compact), "application/json");
}

// The client gets the same error whichever check failed; the ledger entry tells them apart. After
// a wrong Content-Type there are two entries, as expectHeader() has added its own.
FakeReply FakeIdentityPlatform::invalidGrant(const FakeRequest &request, const QString &check)
{
    m_ledger.violation(request, check);
    const QJsonObject error{
        {"error"_L1, u"invalid_grant"_s},
        {"error_description"_L1,
         u"AADSTS70000: The provided value for the input parameter is not valid."_s}};
    return FakeReply::withStatus(400, QJsonDocument(error).toJson(QJsonDocument::Compact))
        .withHeader("Content-Type", "application/json");
}
