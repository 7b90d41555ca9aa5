/*
 * Plays the account-link service for tests on top of a FakeServer, with all state in memory. A
 * link runs in a fixed order: linkStart() hands out a challenge, oauthStart() trades it for an
 * attempt once the join check passes, authorize() sends the browser back to the launcher's
 * loopback port with a confirm code, and complete() checks the proofs and stores the link.
 * status() and unlink() then work on the stored links. Apart from the browser's authorize page,
 * each route first passes signatureProblem(). Variants, delays and hangs are looked up while a
 * request is handled, so a test can change them at any time.
 */
#include "FakeDiscordLink.h"

#include "FakeServer.h"
#include "core/BuiltinSettings.h"
#include "core/PlayerUuid.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRegularExpression>
#include <QUrlQuery>

#include <array>
#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Applies in both directions: a clock that is ahead is refused just like one that is behind.
constexpr qint64 allowedSkewMs = 5 * 60 * 1000;

struct VariantName {
    FakeDiscordLink::Variant variant;
    QLatin1StringView name;
    QLatin1StringView description;
};

using V = FakeDiscordLink::Variant;
// Both help() and apply() read this table, so a variant without a row here can be set from code
// but not by name.
constexpr std::array variantNames{
    VariantName{V::AuthorizeWrongState, "authorize-wrong-state"_L1,
                "the authorize page sends the browser back with another state"_L1},
    VariantName{V::AuthorizeNoConfirm, "authorize-no-confirm"_L1,
                "the authorize page sends the browser back without a confirm code"_L1},
    VariantName{V::CompleteFails, "complete-fails"_L1,
                "complete answers 500 with a message and links nothing"_L1},
    VariantName{V::CompleteFailsAfterLink, "complete-fails-after-link"_L1,
                "complete links the account, then answers 500 with a message"_L1},
    VariantName{V::StatusMixedRewards, "status-mixed-rewards"_L1,
                "a linked status lists rewards with a number among the texts"_L1},
    VariantName{V::StatusLinkedWithoutDiscord, "status-linked-without-discord"_L1,
                "a linked status carries no discord object"_L1},
    VariantName{V::StatusUnavailable, "status-503"_L1, "status answers 503"_L1},
    VariantName{V::UnlinkFails, "unlink-500"_L1, "unlink answers 500 and keeps the link"_L1},
};

using R = FakeDiscordLink::Route;
// The names accepted after hang: and delay:. The size is written out, so a further route needs
// both a row and a larger number.
constexpr std::array<std::pair<R, QLatin1StringView>, 6> routeNames{{
    {R::LinkStart, "start"_L1},
    {R::OAuthStart, "oauth"_L1},
    {R::Complete, "complete"_L1},
    {R::Status, "status"_L1},
    {R::Unlink, "unlink"_L1},
    {R::Authorize, "authorize"_L1},
}};

std::optional<R> routeNamed(QStringView name)
{
    for (const auto &[route, routeName] : routeNames) {
        if (name == routeName)
            return route;
    }
    return std::nullopt;
}

FakeReply json(int status, const QJsonObject &object)
{
    FakeReply reply =
        FakeReply::withStatus(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
    return reply.withHeader("Content-Type", "application/json");
}

FakeReply message(int status, const QString &text)
{
    return json(status, {{"message"_L1, text}});
}

// Accepts lower-case hex digits only; an upper-case or undashed uuid is refused. Links are stored
// and looked up as plain text, so one spelling per player matters.
bool isDashedUuid(const QString &text)
{
    static const QRegularExpression form(
        u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"_s);
    return form.match(text).hasMatch();
}

// A SHA-256 digest of 32 bytes becomes 43 characters without its padding, the length oauthStart()
// demands of the challenge.
QString base64Url(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

// The handlers registered here capture this, so the object has to outlive any request the server
// may still pass to them.
FakeDiscordLink::FakeDiscordLink(FakeServer &server, const QByteArray &key, JoinCheck joinCheck)
    : m_key(key)
    , m_joinCheck(std::move(joinCheck))
    , m_base(server.baseUrl().toString(QUrl::StripTrailingSlash) + builtinPrefix())
{
    // The signature is checked before the method, so an unsigned GET gets 401 and a signed one
    // 405. A body that isn't a JSON object reaches the handler as an empty object and fails its
    // field checks there.
    const auto signedJson = [this](std::function<FakeReply(const QJsonObject &)> handler) {
        return [this, handler](const FakeRequest &request) {
            if (const auto problem = signatureProblem(request))
                return refuse(*problem);
            if (request.method != "POST")
                return FakeReply::withStatus(405);
            return handler(QJsonDocument::fromJson(request.body).object());
        };
    };
    route(server, Route::LinkStart, BuiltinSettings::linkStartPath(),
          signedJson([this](const QJsonObject &body) { return linkStart(body); }));
    route(server, Route::OAuthStart, BuiltinSettings::oauthStartPath(),
          signedJson([this](const QJsonObject &body) { return oauthStart(body); }));
    route(server, Route::Complete, BuiltinSettings::linkCompletePath(),
          signedJson([this](const QJsonObject &body) { return complete(body); }));
    route(server, Route::Unlink, BuiltinSettings::unlinkPath(),
          signedJson([this](const QJsonObject &body) { return unlink(body); }));
    // Keeps what stands before the first percent sign: a path of the form /x/%1 gives /x/. The
    // status handler then cuts the prefix and this folder off the request path, and the rest is
    // the uuid.
    const QString statusFolder = BuiltinSettings::linkStatusPath().section(u'%', 0, 0);
    route(server, Route::Status, statusFolder, [this, statusFolder](const FakeRequest &request) {
        if (const auto problem = signatureProblem(request))
            return refuse(*problem);
        if (request.method != "GET")
            return FakeReply::withStatus(405);
        return status(request.path.mid(builtinPrefix().size() + statusFolder.size()));
    });
    // Not signed, because a browser loads this page and has no key to sign with.
    route(server, Route::Authorize, u"/authorize"_s,
          [this](const FakeRequest &request) { return authorize(request); });
}

// The SHA-512 digest of a fixed text, as 128 hex digits, so each call gives the same key. The
// constructor's key goes into the HMAC exactly as passed; nothing here decodes hex.
QByteArray FakeDiscordLink::testKeyHex()
{
    // Only for tests; the real key belongs to the service.
    return QCryptographicHash::hash("halvoran discord link test key", QCryptographicHash::Sha512)
        .toHex();
}

// Empty if the settings hold no route with this role; the paths would then be registered without a
// prefix.
QString FakeDiscordLink::builtinPrefix()
{
    for (const BuiltinSettings::Route &route : BuiltinSettings::routes()) {
        if (route.role == BuiltinSettings::Role::DiscordLinkService)
            return route.path;
    }
    return {};
}

QString FakeDiscordLink::help()
{
    QString text = u"Discord-link variants (--discord-link-variant, repeatable):"_s;
    for (const VariantName &variant : variantNames)
        text += u"\n  "_s + variant.name + u"  "_s + variant.description;
    text += u"\n  delay:ROUTE=MS  answer that route after MS milliseconds"_s
            u"\n  hang:ROUTE  accept that route's requests and never answer"_s
            u"\n  ROUTE is one of:"_s;
    for (const auto &[route, name] : routeNames)
        text += u" "_s + name;
    return text;
}

// Tries the exact variant names first, then hang:, then delay:. An unknown or malformed rule
// returns false and changes nothing. Rules add up over several calls.
bool FakeDiscordLink::apply(const QString &rule)
{
    for (const VariantName &variant : variantNames) {
        if (rule == variant.name) {
            setVariant(variant.variant);
            return true;
        }
    }
    if (rule.startsWith("hang:"_L1)) {
        const auto route = routeNamed(QStringView(rule).mid(5));
        if (route)
            hangRoute(*route);
        return route.has_value();
    }
    if (rule.startsWith("delay:"_L1)) {
        const QStringList parts = rule.mid(6).split(u'=');
        const auto route = routeNamed(parts.value(0));
        bool isNumber = false;
        const int milliseconds = parts.value(1).toInt(&isNumber);
        // "delay:status=250" splits into status and 250. The count check refuses
        // "delay:status=1=2", whose first two parts would be fine on their own. A missing part
        // reads as an empty string and fails as a route or a number.
        if (parts.size() != 2 || !route || !isNumber || milliseconds < 0)
            return false;
        delayRoute(*route, milliseconds);
        return true;
    }
    return false;
}

void FakeDiscordLink::setVariant(Variant variant, bool on)
{
    if (on)
        m_variants.insert(variant);
    else
        m_variants.erase(variant);
}

void FakeDiscordLink::delayRoute(Route route, int milliseconds)
{
    m_delays[route] = milliseconds;
}

void FakeDiscordLink::hangRoute(Route route)
{
    m_hung.insert(route);
}

// Sets up a linked player without going through the flow, so completedLinks() doesn't change. The
// uuid has to be in the lower-case dashed form, or status() can never find it.
void FakeDiscordLink::link(const QString &dashedUuid)
{
    m_linked.insert(dashedUuid);
}

bool FakeDiscordLink::isLinked(const QString &dashedUuid) const
{
    return m_linked.contains(dashedUuid);
}

// Holds the precise reason of each refused signature; the launcher gets the same 401 text for all
// of them.
QStringList FakeDiscordLink::rejections() const
{
    return m_rejections;
}

// Holds the body of each start that passed the signature check, including those then refused with
// 400 or 403.
QList<QJsonObject> FakeDiscordLink::oauthStarts() const
{
    return m_oauthStarts;
}

// Also counts links whose answer was turned into a 500 by CompleteFailsAfterLink, because the link
// was stored by then.
int FakeDiscordLink::completedLinks() const
{
    return m_completedLinks;
}

QJsonObject FakeDiscordLink::discordUser()
{
    return {
        {"id"_L1, "80351110224678912"_L1},
        {"username"_L1, "halvoran_tester"_L1},
        {"globalName"_L1, "Halvoran Tester"_L1},
        {"avatarUrl"_L1, "https://cdn.discordapp.com/embed/avatars/0.png"_L1},
        {"inGuild"_L1, true},
        {"isBoosting"_L1, false},
        {"rewards"_L1, QJsonArray{"early-supporter"_L1, "server-member"_L1}},
    };
}

void FakeDiscordLink::route(FakeServer &server, Route route, const QString &path,
                            std::function<FakeReply(const FakeRequest &)> handler)
{
    server.handle(builtinPrefix() + path, [this, route, handler](const FakeRequest &request) {
        // Hanging wins over a delay and skips the handler altogether, so a hung request uses up no
        // nonce and changes no state.
        if (m_hung.count(route))
            return FakeReply::neverAnswer();
        const auto delay = m_delays.find(route);
        // The handler runs right away and only its answer is held back. With complete delayed by
        // 5000 ms, isLinked() is already true while the launcher is still waiting.
        const FakeReply reply = handler(request);
        return delay == m_delays.end() ? reply : reply.withDelay(delay->second);
    });
}

// Returns the first problem found, or nothing if the request is accepted. Accepting uses up the
// nonce, so this must run just once per request: a second call would report "nonce".
std::optional<QString> FakeDiscordLink::signatureProblem(const FakeRequest &request)
{
    const QByteArray build = request.header(BuiltinSettings::buildHeaderName());
    const QByteArray timestamp = request.header(BuiltinSettings::timestampHeaderName());
    const QByteArray nonce = request.header(BuiltinSettings::nonceHeaderName());
    const QByteArray signature = request.header(BuiltinSettings::signatureHeaderName());
    if (build.isEmpty() || timestamp.isEmpty() || nonce.isEmpty() || signature.isEmpty())
        return u"missing header"_s;
    bool isNumber = false;
    const qint64 sentAt = timestamp.toLongLong(&isNumber);
    // A difference of exactly 300000 ms still passes; 300001 doesn't.
    if (!isNumber || std::llabs(QDateTime::currentMSecsSinceEpoch() - sentAt) > allowedSkewMs)
        return u"timestamp"_s;
    const bool jsonType = request.header("Content-Type") == "application/json";
    // The JSON type has to be there if and only if there is a body. The comparison is exact, so a
    // type with a charset added is refused.
    if (jsonType != !request.body.isEmpty())
        return u"content type"_s;
    // The signer has to build the same six parts in this order, joined by line feeds: method,
    // path, timestamp, nonce, build, body hash. An empty body still contributes the hash of no
    // bytes. The hex digits are lower-case, and so must be those of the signature.
    const QByteArray canonical =
        request.method.toUpper() + '\n' + request.path.toUtf8() + '\n' + timestamp + '\n' + nonce
        + '\n' + build + '\n'
        + QCryptographicHash::hash(request.body, QCryptographicHash::Sha256).toHex();
    const QByteArray expected =
        QMessageAuthenticationCode::hash(canonical, m_key, QCryptographicHash::Sha256).toHex();
    if (signature != expected)
        return u"signature"_s;
    // Only a correctly signed nonce is used up, so a forged request cannot burn one.
    if (m_nonces.contains(nonce))
        return u"nonce"_s;
    m_nonces.insert(nonce);
    return std::nullopt;
}

FakeReply FakeDiscordLink::refuse(const QString &reason)
{
    m_rejections.append(reason);
    return message(401, u"Request signature rejected."_s);
}

FakeReply FakeDiscordLink::linkStart(const QJsonObject &body)
{
    const QString uuid = body.value("uuid"_L1).toString();
    if (!isDashedUuid(uuid) || body.value("username"_L1).toString().isEmpty())
        return message(400, u"A Minecraft account is required."_s);
    // Both ids share one number, and the counter also serves oauthStart(). On a fresh object the
    // first call gives challenge-1 and fake-server-1, and an accepted start after it gives
    // state-2, session-2 and confirm-2.
    const QString challengeId = u"challenge-%1"_s.arg(++m_counter);
    const QString serverId = u"fake-server-%1"_s.arg(m_counter);
    m_challenges.insert(challengeId, uuid);
    m_serverIds.insert(challengeId, serverId);
    return json(200, {{"challengeId"_L1, challengeId}, {"serverId"_L1, serverId}});
}

FakeReply FakeDiscordLink::oauthStart(const QJsonObject &body)
{
    m_oauthStarts.append(body);
    const QString uuid = body.value("uuid"_L1).toString();
    const QString challengeId = body.value("challengeId"_L1).toString();
    // A challenge is bound to the player it was issued for; another uuid gets the same answer as
    // an unknown challenge.
    if (!m_challenges.contains(challengeId) || m_challenges.value(challengeId) != uuid)
        return message(400, u"Unknown link challenge."_s);
    const QString serverId = m_serverIds.value(challengeId);
    // Without a join check no account counts as verified, so a test of the full flow has to pass
    // one to the constructor.
    if (!m_joinCheck || !m_joinCheck(serverId, compactPlayerUuid(uuid)))
        return message(403, u"Minecraft session not verified."_s);
    const QString challenge = body.value("pkceChallenge"_L1).toString();
    static const QRegularExpression base64UrlForm(u"^[A-Za-z0-9_-]{43}$"_s);
    if (!base64UrlForm.match(challenge).hasMatch())
        return message(400, u"pkceChallenge must be 43 characters."_s);
    const QJsonValue port = body.value("loopbackPort"_L1);
    // JSON numbers are doubles, so the range and the missing fraction are checked before the
    // conversion to int below: 8080.5 is refused and not cut to 8080. A port given as text fails
    // isDouble().
    const double portNumber = port.toDouble();
    if (!port.isDouble() || portNumber < 1 || portNumber > 65535
        || std::floor(portNumber) != portNumber)
        return message(400, u"loopbackPort must be a port number."_s);
    if (!isDashedUuid(body.value("launcherInstanceId"_L1).toString()))
        return message(400, u"launcherInstanceId must be a UUID."_s);
    // Used up only after every check has passed, so a start refused for a bad field can be
    // repeated with the same challenge.
    m_challenges.remove(challengeId);

    // Braces evaluate their items from left to right, so the confirm code sees the counter already
    // raised by the session token. Moving these two would give them different numbers.
    Attempt attempt{uuid,
                    serverId,
                    challenge,
                    u"session-%1"_s.arg(++m_counter),
                    u"confirm-%1"_s.arg(m_counter),
                    int(portNumber)};
    const QString state = u"state-%1"_s.arg(m_counter);
    m_attempts.insert(state, attempt);
    // The confirm code is deliberately absent from this answer: the launcher can learn it only
    // from the browser's redirect.
    return json(200, {{"state"_L1, state},
                      {"launcherSessionToken"_L1, attempt.sessionToken},
                      {"authorizeUrl"_L1, QString(m_base + u"/authorize?state="_s + state)}});
}

// Leaves the attempt in place, so the page can be loaded again until complete() uses it up.
FakeReply FakeDiscordLink::authorize(const FakeRequest &request) const
{
    const QString state = QUrlQuery(request.query).queryItemValue(u"state"_s, QUrl::FullyDecoded);
    const auto attempt = m_attempts.constFind(state);
    if (attempt == m_attempts.cend())
        return FakeReply::withStatus(400, "Unknown link attempt.");
    QUrlQuery back;
    back.addQueryItem(u"state"_s,
                      m_variants.count(Variant::AuthorizeWrongState) ? state + u"-other"_s : state);
    if (!m_variants.count(Variant::AuthorizeNoConfirm))
        back.addQueryItem(u"confirm"_s, attempt->confirmCode);
    return FakeReply::redirect(
        u"http://127.0.0.1:%1/?%2"_s.arg(attempt->port).arg(back.toString(QUrl::FullyEncoded)));
}

FakeReply FakeDiscordLink::complete(const QJsonObject &body)
{
    const QString state = body.value("state"_L1).toString();
    const auto attempt = m_attempts.constFind(state);
    if (attempt == m_attempts.cend())
        return message(400, u"Unknown link attempt."_s);
    const QByteArray verifier = body.value("pkceVerifier"_L1).toString().toLatin1();
    // Ties three steps together: the confirm code came through the browser, the session token came
    // from oauthStart(), and the verifier must hash to the challenge sent there. If one is wrong
    // the attempt stays, and a corrected request can still succeed.
    const bool proven = body.value("confirmCode"_L1).toString() == attempt->confirmCode
                        && body.value("launcherSessionToken"_L1).toString() == attempt->sessionToken
                        && base64Url(QCryptographicHash::hash(verifier, QCryptographicHash::Sha256))
                               == attempt->challenge;
    if (!proven)
        return message(400, u"The link could not be verified."_s);
    // Copied first, because erasing the attempt invalidates the iterator.
    const QString uuid = attempt->uuid;
    // The attempt is gone even if a variant makes the answer a 500, so repeating the same complete
    // gets 400 and the player has to start over.
    m_attempts.erase(attempt);
    if (m_variants.count(Variant::CompleteFails))
        return message(500, u"Discord did not confirm the link. Try again."_s);
    m_linked.insert(uuid);
    ++m_completedLinks;
    if (m_variants.count(Variant::CompleteFailsAfterLink))
        return message(500, u"Discord did not confirm the link. Try again."_s);
    return json(200, statusObject(uuid));
}

FakeReply FakeDiscordLink::status(const QString &uuid) const
{
    // Checked before the variant, so a malformed uuid gets 400 even while status is set to answer
    // 503.
    if (!isDashedUuid(uuid))
        return message(400, u"Not a player uuid."_s);
    if (m_variants.count(Variant::StatusUnavailable))
        return message(503, u"Try again later."_s);
    return json(200, statusObject(uuid));
}

FakeReply FakeDiscordLink::unlink(const QJsonObject &body)
{
    const QString uuid = body.value("uuid"_L1).toString();
    if (!isDashedUuid(uuid))
        return message(400, u"Not a player uuid."_s);
    if (m_variants.count(Variant::UnlinkFails))
        return message(500, u"Internal error."_s);
    // Unlinking a player who isn't linked succeeds as well and answers with linked false.
    m_linked.remove(uuid);
    return json(200, statusObject(uuid));
}

// The shared answer of complete(), status() and unlink(), so the two status variants affect a
// successful complete too. With both set, the missing discord object wins and the mixed rewards
// never appear.
QJsonObject FakeDiscordLink::statusObject(const QString &uuid) const
{
    if (!m_linked.contains(uuid))
        return {{"linked"_L1, false}};
    if (m_variants.count(Variant::StatusLinkedWithoutDiscord))
        return {{"linked"_L1, true}};
    QJsonObject discord = discordUser();
    // Replaces the usual rewards with a list that has the number 7 between two texts.
    if (m_variants.count(Variant::StatusMixedRewards))
        discord.insert("rewards"_L1, QJsonArray{"early-supporter"_L1, 7, "booster"_L1});
    return {{"linked"_L1, true}, {"discord"_L1, discord}};
}
