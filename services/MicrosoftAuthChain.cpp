// The token chain of MicrosoftAuth: Microsoft token, Xbox Live, XSTS, game-services login,
// profile, account store. Each step carries what the later ones need in its reply handler.
#include "services/MicrosoftAuth.h"

#include "core/Accounts.h"
#include "core/BuiltinSettings.h"
#include "net/WatchedRequest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using BuiltinSettings::Role;

namespace {

// Stands in for a token lifetime that lifetimeSeconds cannot use; in seconds, the unit addSecs
// takes.
constexpr qint64 defaultTokenLifetimeSeconds = 3600;

QUrl roleUrl(Role role)
{
    return QUrl(BuiltinSettings::address(role));
}

QByteArray compactJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// "expires_in" in whole seconds; anything else means the usual hour.
qint64 lifetimeSeconds(const QJsonValue &value)
{
    // A value that is not a number reads as -1. So 86400 is kept and 0 is allowed (the token
    // counts as expired at once), while "86400" as text, 3599.5, -5 or a number past the int range
    // all give 3600.
    const double seconds = value.toDouble(-1);
    if (!value.isDouble() || seconds < 0 || std::floor(seconds) != seconds
        || seconds > std::numeric_limits<int>::max())
        return defaultTokenLifetimeSeconds;
    return static_cast<qint64>(seconds);
}

} // namespace

// Start of the chain after a browser sign-in. The code is bound to the redirectUri and
// codeVerifier of the request that obtained it, so both must be the very values used there or the
// token request is refused.
void MicrosoftAuth::exchangeCode(const QString &code, const QString &redirectUri,
                                 const QString &codeVerifier, SignInCallback done)
{
    QUrlQuery form;
    form.addQueryItem(u"client_id"_s, BuiltinSettings::msaClientId());
    form.addQueryItem(u"grant_type"_s, u"authorization_code"_s);
    form.addQueryItem(u"code"_s, code);
    form.addQueryItem(u"redirect_uri"_s, redirectUri);
    form.addQueryItem(u"scope"_s, BuiltinSettings::msaScope());
    form.addQueryItem(u"code_verifier"_s, codeVerifier);
    // There is no earlier refresh token to keep here. If the reply brings none either, the account
    // ends up with an empty one, and a later refresh() stops at its first check.
    requestMsToken(form, QString(), std::move(done));
}

// Runs the same chain as a browser sign-in, starting from the stored refresh token. Only
// msRefreshToken is read from account: the Account handed to done is built anew by minecraftLogin
// and fetchProfile, so nothing else is carried over from the old one. The chain's saved flag is
// dropped, as Callback has no place for it.
void MicrosoftAuth::refresh(const Account &account, Callback done)
{
    // done runs here before refresh returns, so a caller must be ready for its callback during the
    // call.
    if (account.msRefreshToken.isEmpty()) {
        done(false, Account(), tr("No refresh token; sign in again."));
        return;
    }
    QUrlQuery form;
    form.addQueryItem(u"client_id"_s, BuiltinSettings::msaClientId());
    form.addQueryItem(u"grant_type"_s, u"refresh_token"_s);
    form.addQueryItem(u"refresh_token"_s, account.msRefreshToken);
    form.addQueryItem(u"scope"_s, BuiltinSettings::msaScope());
    // Without a rotated token in the reply the current one stays good; dropping it would force
    // a new browser sign-in at the next refresh.
    requestMsToken(form, account.msRefreshToken,
                   [done = std::move(done)](bool ok, const Account &refreshed, bool,
                                            const QString &error) { done(ok, refreshed, error); });
}

// Shared by exchangeCode and refresh, which differ only in the form and in the refresh token to
// fall back on. keptRefreshToken is captured by value because the caller's string may be gone when
// the reply comes.
void MicrosoftAuth::requestMsToken(const QUrlQuery &form, const QString &keptRefreshToken,
                                   SignInCallback done)
{
    postForm(roleUrl(Role::MsaToken), form,
             [this, keptRefreshToken, done = std::move(done)](bool ok, const QJsonObject &reply,
                                                              const QString &error) {
                 if (!ok) {
                     done(false, Account(), false, error);
                     return;
                 }
                 // A missing key reads as an empty string, so a reply without the token and one
                 // with an empty token both fall back to the kept one.
                 const QString refreshToken = reply.value("refresh_token"_L1).toString();
                 continueWithMsToken(reply.value("access_token"_L1).toString(),
                                     refreshToken.isEmpty() ? keptRefreshToken : refreshToken,
                                     done);
             });
}

// Stops an empty access token before it is built into an Xbox ticket. The refresh token may be
// empty; it is just passed along until minecraftLogin stores it in the account.
void MicrosoftAuth::continueWithMsToken(const QString &msAccessToken, const QString &msRefreshToken,
                                        SignInCallback done)
{
    if (msAccessToken.isEmpty()) {
        done(false, Account(), false, tr("Microsoft did not return an access token."));
        return;
    }
    xboxLive(msAccessToken, msRefreshToken, std::move(done));
}

// Trades the Microsoft token for an Xbox user token and the user hash. Both are needed later: the
// token by xsts, the hash only by minecraftLogin one step further on.
void MicrosoftAuth::xboxLive(const QString &msAccessToken, const QString &msRefreshToken,
                             SignInCallback done)
{
    const QJsonObject body{
        {"Properties"_L1, QJsonObject{{"AuthMethod"_L1, u"RPS"_s},
                                      {"SiteName"_L1, BuiltinSettings::xboxSiteName()},
                                      {"RpsTicket"_L1, QString(u"d="_s + msAccessToken)}}},
        {"RelyingParty"_L1, BuiltinSettings::xboxRelyingParty()},
        {"TokenType"_L1, u"JWT"_s}};
    postJson(roleUrl(Role::XboxUserAuth), compactJson(body), {},
             [this, msRefreshToken, done = std::move(done)](bool ok, const QJsonObject &reply,
                                                            const QString &error) {
                 if (!ok) {
                     done(false, Account(), false, error);
                     return;
                 }
                 const QString token = reply.value("Token"_L1).toString();
                 // Follows DisplayClaims, xui, first entry, uhs. Qt gives an empty object or an
                 // undefined value for a missing key and for at(0) of an empty array, so a gap
                 // anywhere in the path ends as an empty hash and is caught by the check below.
                 const QString userHash = reply.value("DisplayClaims"_L1)
                                              .toObject()
                                              .value("xui"_L1)
                                              .toArray()
                                              .at(0)
                                              .toObject()
                                              .value("uhs"_L1)
                                              .toString();
                 if (token.isEmpty() || userHash.isEmpty()) {
                     done(false, Account(), false, tr("Xbox Live auth failed."));
                     return;
                 }
                 xsts(token, userHash, msRefreshToken, done);
             });
}

// Trades the Xbox user token for one meant for the game services: the relying party differs from
// the one in xboxLive, and the token goes into an array even though there is just one.
void MicrosoftAuth::xsts(const QString &xboxToken, const QString &userHash,
                         const QString &msRefreshToken, SignInCallback done)
{
    const QJsonObject body{{"Properties"_L1, QJsonObject{{"SandboxId"_L1, u"RETAIL"_s},
                                                         {"UserTokens"_L1, QJsonArray{xboxToken}}}},
                           {"RelyingParty"_L1, BuiltinSettings::minecraftRelyingParty()},
                           {"TokenType"_L1, u"JWT"_s}};
    postJson(roleUrl(Role::XstsAuthorize), compactJson(body), {},
             [this, userHash, msRefreshToken,
              done = std::move(done)](bool ok, const QJsonObject &reply, const QString &error) {
                 if (!ok) {
                     // The ownership hint is used only when the request gave no error text of its
                     // own.
                     done(false, Account(), false,
                          error.isEmpty()
                              ? tr("XSTS failed (does this Microsoft account own Minecraft?)")
                              : error);
                     return;
                 }
                 const QString token = reply.value("Token"_L1).toString();
                 if (token.isEmpty()) {
                     done(false, Account(), false, tr("XSTS returned no token."));
                     return;
                 }
                 // The hash comes from the xboxLive reply, carried through the capture; this reply
                 // is read for its token alone.
                 minecraftLogin(token, userHash, msRefreshToken, done);
             });
}

void MicrosoftAuth::minecraftLogin(const QString &xstsToken, const QString &userHash,
                                   const QString &msRefreshToken, SignInCallback done)
{
    // A JSON writer gives the same bytes as the plain text for every real hash and token, and
    // keeps a quote in one of them from breaking out of the string.
    const QJsonObject body{
        {"identityToken"_L1, QString(u"XBL3.0 x="_s + userHash + u';' + xstsToken)}};
    postJson(roleUrl(Role::MinecraftLogin), compactJson(body), {},
             [this, msRefreshToken, done = std::move(done)](bool ok, const QJsonObject &reply,
                                                            const QString &error) {
                 if (!ok) {
                     done(false, Account(), false, error);
                     return;
                 }
                 // The account starts here with its tokens and expiry; uuid and name stay unset
                 // until fetchProfile fills them, so it must not be reported as signed in yet.
                 Account account;
                 account.accessToken = reply.value("access_token"_L1).toString();
                 account.msRefreshToken = msRefreshToken;
                 // Counted in UTC from the moment the reply is handled, so a change of time zone
                 // does not shift it: 86400 handled at 12:00 gives 12:00 the next day.
                 account.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(
                     lifetimeSeconds(reply.value("expires_in"_L1)));
                 if (account.accessToken.isEmpty()) {
                     done(false, Account(), false, tr("Minecraft services returned no access token."));
                     return;
                 }
                 fetchProfile(account, done);
             });
}

// Last step: adds the player's uuid and name, stores the account and reports success. The reply
// handler captures account by copy, since minecraftLogin's local one is gone by the time the reply
// finishes.
void MicrosoftAuth::fetchProfile(const Account &account, SignInCallback done)
{
    QNetworkRequest request = chainRequest(roleUrl(Role::MinecraftProfile));
    request.setRawHeader("Authorization", "Bearer " + account.accessToken.toUtf8());
    QNetworkReply *reply = WatchedRequest::get(m_manager, request);
    // A profile with its skins and capes: a few KiB.
    WatchedRequest::capBody(reply, WatchedRequest::smallAnswerCap);
    // finished also comes after a network error, so both outcomes end here. With this as context
    // the handler is dropped, and done not called, if the object is destroyed first.
    connect(reply, &QNetworkReply::finished, this, [reply, account, done = std::move(done)] {
        // Deletion waits for the event loop because the reply is still emitting its signal and is
        // read below.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            done(false, Account(), false, replyErrorText(reply));
            return;
        }
        // A body that is not a JSON object becomes an empty object, which leaves uuid and name
        // empty and ends in the no-profile error.
        const QJsonObject profile = QJsonDocument::fromJson(reply->readAll()).object();
        Account signedIn = account;
        signedIn.uuid = profile.value("id"_L1).toString();
        signedIn.name = profile.value("name"_L1).toString();
        if (signedIn.uuid.isEmpty() || signedIn.name.isEmpty()) {
            done(false, Account(), false, QObject::tr("No Minecraft profile on this account."));
            return;
        }
        // Stored before done runs, so the callback already finds the store updated. A failed save
        // does not undo the sign-in: done gets true and the account, with saved false.
        const bool saved = Accounts::upsert(signedIn);
        done(true, signedIn, saved, QString());
    });
}
