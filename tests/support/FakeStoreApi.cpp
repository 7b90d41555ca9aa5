/*
 * Plays a store API from in-memory state: start() creates a device code, poll() turns an approved
 * code into a bearer token, and that token opens the wallet, stream, mint and unlink routes. Open
 * event streams are kept in a list as socket and token; pushes and heartbeats go through
 * writeToStreams(), and endStreams() closes them. Tests steer it by calling the setters directly
 * or through control(), which maps shell requests to the same methods. The handlers capture this,
 * so the object must outlive any request to its routes.
 */
#include "FakeStoreApi.h"

#include "FakeServer.h"
#include "FakeSessionServer.h"
#include "core/BuiltinSettings.h"
#include "core/PlayerUuid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The trailing slash makes FakeServer::handle() register a folder route, so one handler gets all
// control actions; control() cuts this prefix off to find the action.
const QString controlPrefix = u"/_control/store/"_s;

FakeReply json(int status, const QJsonObject &object)
{
    return FakeReply::withStatus(status, QJsonDocument(object).toJson(QJsonDocument::Compact))
        .withHeader("Content-Type", "application/json");
}

FakeReply unauthorised()
{
    return json(401, {{"error"_L1, u"unauthorized"_s}});
}

} // namespace

FakeStoreApi::FakeStoreApi(FakeServer &server, const QString &prefix, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_prefix(prefix)
{
    m_wallet = QJsonObject{
        {"account"_L1, QJsonObject{{"name"_L1, u"Wren"_s},
                                   {"picture"_L1, u"https://example.invalid/wren.png"_s},
                                   {"via"_L1, QJsonArray{u"discord"_s}}}},
        {"coins"_L1, 1240},
        {"plus"_L1, QJsonObject{{"active"_L1, true}, {"plan"_L1, u"plus-monthly"_s}}},
        {"owned"_L1, QJsonArray{u"cape-aurora"_s}},
        {"why"_L1, u"start"_s},
    };
    // These go through route(), which puts m_prefix in front of the path; the control route below
    // is registered directly and so stays at the server's root.
    route(server, u"/link/device/start"_s, [this](const FakeRequest &r) { return start(r); });
    route(server, u"/link/device/poll"_s, [this](const FakeRequest &r) { return poll(r); });
    route(server, u"/wallet"_s, [this](const FakeRequest &r) { return walletAnswer(r); });
    route(server, u"/wallet/stream"_s, [this](const FakeRequest &r) { return stream(r); });
    route(server, u"/wallet/mint"_s, [this](const FakeRequest &r) { return mint(r); });
    route(server, u"/wallet/unlink"_s, [this](const FakeRequest &r) { return unlink(r); });
    server.handle(controlPrefix, [this](const FakeRequest &r) { return control(r); });
    // A single timer serves all streams, so a new stream gets its first automatic heartbeat when
    // the timer next fires, which may be sooner than a full interval after opening.
    connect(&m_heartbeat, &QTimer::timeout, this, &FakeStoreApi::pushHeartbeat);
    setHeartbeatInterval(defaultHeartbeatMs);
}

FakeStoreApi::~FakeStoreApi()
{
    // The sockets are only held through QPointer, not owned, so clients still connected are given
    // a proper end of body here, while the list still exists.
    endStreams([](const Stream &) { return true; });
}

QString FakeStoreApi::controlRoutesHelp()
{
    return u"Store API control routes (POST at the server's root, not below the store's base):\n"
           "  /_control/store/approve[?code=C]     approve a pending device code (the latest)\n"
           "  /_control/store/expire[?code=C]      expire a device code: its next poll gets 404\n"
           "  /_control/store/approve-after?polls=N approve every new code at its Nth poll\n"
           "  /_control/store/hold?ms=N            hold pending polls N ms, then 200 without "
           "token\n"
           "  /_control/store/poll-status?status=S&count=N  answer the next N polls with S\n"
           "  /_control/store/wallet               body: the wallet object; pushed to streams\n"
           "  /_control/store/event?name=E         body: the data of one event on every stream\n"
           "  /_control/store/raw                  body: raw bytes written to every stream\n"
           "  /_control/store/heartbeat[?every=MS] one heartbeat now, or every MS (0 stops)\n"
           "  /_control/store/stall                stop heartbeats: open streams go silent\n"
           "  /_control/store/close                end every open stream\n"
           "  /_control/store/401                  revoke every token: streams end, then 401\n"
           "  /_control/store/mint-error?status=S  body: the next mint's answer with status S\n"_s;
}

QString FakeStoreApi::builtinPrefix()
{
    // The first route with the store role wins; the result is empty when the table has none.
    for (const BuiltinSettings::Route &route : BuiltinSettings::routes()) {
        if (route.role == BuiltinSettings::Role::StoreApi)
            return route.path;
    }
    return {};
}

FakeStoreApi::JoinCheck FakeStoreApi::joinCheckFor(const FakeSessionServer &sessions)
{
    // Captures sessions by reference, so the session fake must outlive the returned check. It
    // reads joins() at each call, so a join made after the check was installed still counts.
    return [&sessions](const QString &serverId, const QString &compactUuid) {
        const QList<FakeSessionServer::Join> joins = sessions.joins();
        return std::any_of(joins.cbegin(), joins.cend(), [&](const FakeSessionServer::Join &join) {
            // Both sides must be in compact form: a client may have joined with a dashed id, while
            // mint() passes the id with its dashes removed.
            return join.accepted && join.serverId == serverId
                   && compactPlayerUuid(join.selectedProfile) == compactUuid;
        });
    };
}

void FakeStoreApi::route(FakeServer &server, const QString &path,
                         std::function<FakeReply(const FakeRequest &)> handler)
{
    server.handle(m_prefix + path, std::move(handler));
}

void FakeStoreApi::setJoinCheck(JoinCheck check)
{
    m_joinCheck = std::move(check);
}

void FakeStoreApi::setWallet(const QJsonObject &wallet)
{
    m_wallet = wallet;
}

QJsonObject FakeStoreApi::wallet() const
{
    return m_wallet;
}

void FakeStoreApi::setVerifyUrl(const QString &url)
{
    m_verifyUrl = url;
}

void FakeStoreApi::setUserCode(const QString &code)
{
    m_userCode = code;
}

void FakeStoreApi::setApproveAfterPolls(int polls)
{
    m_approveAfterPolls = polls;
}

void FakeStoreApi::setPollHoldMs(int milliseconds)
{
    m_pollHoldMs = milliseconds;
}

void FakeStoreApi::failNextPolls(int status, int count)
{
    // Adds to the queue instead of replacing it: a call with 500 and 2, then one with 428 and 1,
    // answers 500, 500, 428.
    for (int i = 0; i < count; ++i)
        m_pollFailures.append(status);
}

void FakeStoreApi::failNextMint(int status, const QByteArray &body)
{
    // Only one failure is held, so a second call before the next mint replaces the first. Status 0
    // means none is pending.
    m_mintFailureStatus = status;
    m_mintFailureBody = body;
}

bool FakeStoreApi::approve(const QString &code)
{
    const auto it = m_codes.find(code.isEmpty() ? m_latestCode : code);
    if (it == m_codes.end() || it->finished)
        return false;
    // Only marks the code; the token is made by the next poll() that gets past the queued
    // failures. If the latest code is finished, an empty argument does not fall back to an older
    // pending one.
    it->approved = true;
    return true;
}

bool FakeStoreApi::expire(const QString &code)
{
    const auto it = m_codes.find(code.isEmpty() ? m_latestCode : code);
    if (it == m_codes.end() || it->finished)
        return false;
    // Works on an approved code too, as long as its token has not been handed out: poll() tests
    // finished before approved, so the code then answers 404.
    it->finished = true;
    return true;
}

QString FakeStoreApi::latestDeviceCode() const
{
    return m_latestCode;
}

void FakeStoreApi::pushEvent(const QByteArray &name, const QByteArray &data)
{
    // The blank line ends the event. Only the first line of data gets a "data: " field name, so
    // data should be a single line.
    writeToStreams("event: " + name + "\ndata: " + data + "\n\n");
}

QByteArray FakeStoreApi::walletEvent() const
{
    // Compact JSON has no line breaks, which keeps the whole wallet in one data field.
    return "event: wallet\ndata: " + QJsonDocument(m_wallet).toJson(QJsonDocument::Compact)
           + "\n\n";
}

void FakeStoreApi::pushWallet()
{
    writeToStreams(walletEvent());
}

void FakeStoreApi::setWalletOnOpen(bool on)
{
    m_walletOnOpen = on;
}

void FakeStoreApi::pushRaw(const QByteArray &bytes)
{
    writeToStreams(bytes);
}

void FakeStoreApi::pushHeartbeat()
{
    // A line that starts with a colon is a comment in the event-stream format: it puts traffic on
    // the connection without raising an event in the client.
    writeToStreams(": heartbeat\n\n");
}

void FakeStoreApi::setHeartbeatInterval(int milliseconds)
{
    if (milliseconds > 0)
        m_heartbeat.start(milliseconds);
    else
        m_heartbeat.stop();
}

void FakeStoreApi::closeStreams()
{
    endStreams([](const Stream &) { return true; });
}

void FakeStoreApi::revokeAllTokens()
{
    // Tokens go first, so a client that reconnects as soon as its stream ends already gets 401.
    // Device codes are left alone, and a pending one can still yield a new token.
    m_validTokens.clear();
    closeStreams();
}

int FakeStoreApi::openStreamCount() const
{
    // Streams whose client has gone stay in the list until endStreams() removes them, so the
    // list's size would count too many; each socket's state is checked instead.
    int open = 0;
    for (const Stream &stream : m_streams)
        open += stream.socket && stream.socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

bool FakeStoreApi::streamsDrained() const
{
    for (const Stream &stream : m_streams) {
        // Looks only at Qt's own write buffer: true means the bytes were passed to the system, not
        // that the client has read them. With no streams the result is true.
        if (stream.socket && stream.socket->bytesToWrite() > 0)
            return false;
    }
    return true;
}

QStringList FakeStoreApi::issuedGameTokens() const
{
    return m_gameTokens;
}

FakeReply FakeStoreApi::start(const FakeRequest &request)
{
    if (QJsonDocument::fromJson(request.body).object().value("label"_L1).toString().isEmpty())
        return json(400, {{"error"_L1, u"label missing"_s}});
    // One counter numbers device codes, store tokens and game tokens alike. In a fresh fake, a
    // start, its approved poll and a mint give device-code-1, store-token-2 and game-token-3.
    const int number = ++m_counter;
    m_latestCode = u"device-code-%1"_s.arg(number);
    m_codes.insert(m_latestCode, {});
    // The user code is for display only and poll() never looks at it, so a fixed one may be shared
    // by several starts. The default is padded to four digits: 7 becomes "HLVR-0007".
    const QString userCode =
        m_userCode.isEmpty() ? u"HLVR-%1"_s.arg(number, 4, 10, QChar(u'0')) : m_userCode;
    const QString verifyUrl =
        m_verifyUrl.isEmpty() ? m_server.url(u"/device"_s).toString() : m_verifyUrl;
    return json(
        200,
        {{"deviceCode"_L1, m_latestCode}, {"userCode"_L1, userCode}, {"verifyUrl"_L1, verifyUrl}});
}

FakeReply FakeStoreApi::poll(const FakeRequest &request)
{
    const QString code =
        QJsonDocument::fromJson(request.body).object().value("deviceCode"_L1).toString();
    const auto it = m_codes.find(code);
    if (it == m_codes.end() || it->finished)
        return json(404, {{"error"_L1, u"expired_token"_s}});
    // Queued failures come before the poll count, so they don't bring approval closer. With
    // approval after 2 polls and one queued 500, a code's polls answer 500, 428, then 200 with the
    // token.
    if (!m_pollFailures.isEmpty()) {
        const int status = m_pollFailures.takeFirst();
        return json(status,
                    {{"error"_L1, status == 428 ? u"authorization_pending"_s : u"server_error"_s}});
    }
    ++it->polls;
    if (m_approveAfterPolls > 0 && it->polls >= m_approveAfterPolls)
        it->approved = true;
    if (!it->approved) {
        // The hold delays only this answer. An approval that arrives meanwhile doesn't change it;
        // the token comes with the client's next poll.
        if (m_pollHoldMs > 0)
            return json(200, {{"token"_L1, QString()}}).withDelay(m_pollHoldMs);
        return json(428, {{"error"_L1, u"authorization_pending"_s}});
    }
    // Finished before the token is returned, so a code yields one token at most and later polls
    // with it get 404.
    it->finished = true;
    const QString token = u"store-token-%1"_s.arg(++m_counter);
    m_validTokens.insert(token);
    return json(200, {{"token"_L1, token}, {"wallet"_L1, m_wallet}});
}

FakeReply FakeStoreApi::walletAnswer(const FakeRequest &request)
{
    if (!authorised(request))
        return unauthorised();
    return json(200, m_wallet);
}

FakeReply FakeStoreApi::stream(const FakeRequest &request)
{
    if (!authorised(request))
        return unauthorised();
    const QString token = bearerToken(request);
    return FakeReply::stream([this, token](QTcpSocket *socket) {
               // Listed before streamOpened() is emitted, so a slot already sees it in
               // openStreamCount(), and anything the slot pushes follows the opening wallet event.
               // The token is kept so that unlink() can find this stream.
               m_streams.append({socket, token});
               // Like the real store: the wallet as it stands, before any change.
               if (m_walletOnOpen)
                   socket->write(FakeReply::chunk(walletEvent()));
               Q_EMIT streamOpened();
           })
        .withHeader("Content-Type", "text/event-stream")
        .withHeader("Cache-Control", "no-cache");
}

FakeReply FakeStoreApi::mint(const FakeRequest &request)
{
    if (!authorised(request))
        return unauthorised();
    // Tested after the token but before the body: an unauthorised request leaves the failure
    // queued, while a malformed one uses it up.
    if (m_mintFailureStatus != 0) {
        const FakeReply failure = FakeReply::withStatus(m_mintFailureStatus, m_mintFailureBody);
        m_mintFailureStatus = 0;
        return failure;
    }
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString uuid = body.value("uuid"_L1).toString();
    if (body.value("username"_L1).toString().isEmpty() || uuid.isEmpty())
        return json(400, {{"error"_L1, u"username and uuid are required"_s}});
    // The join check applies only when the client sends a serverId and a check is installed;
    // otherwise a name and uuid are enough for a token.
    if (body.contains("serverId"_L1)) {
        const QString compact = QString(uuid).remove(u'-');
        if (m_joinCheck && !m_joinCheck(body.value("serverId"_L1).toString(), compact))
            return json(403, {{"error"_L1, u"session not verified"_s}});
    }
    const QString token = u"game-token-%1"_s.arg(++m_counter);
    m_gameTokens.append(token);
    return json(200, {{"token"_L1, token}});
}

FakeReply FakeStoreApi::unlink(const FakeRequest &request)
{
    if (!authorised(request))
        return unauthorised();
    const QString token = bearerToken(request);
    // The token stops working at once, while its streams end on a later pass of the event loop.
    // Passing this as context drops the timer if the fake is destroyed first.
    m_validTokens.remove(token);
    // The stream of the unlinked device ends once this answer is on its way.
    QTimer::singleShot(0, this, [this, token] {
        endStreams([&token](const Stream &stream) { return stream.token == token; });
    });
    return json(200, {});
}

FakeReply FakeStoreApi::control(const FakeRequest &request)
{
    const QString action = request.path.mid(controlPrefix.size());
    const QUrlQuery query(request.query);
    // A missing or non-numeric value reads as 0, so "approve-after" without polls turns automatic
    // approval off and "hold" without ms removes the hold.
    const auto number = [&query](const QString &name) {
        return query.queryItemValue(name).toInt();
    };
    const QString code = query.queryItemValue(u"code"_s);
    bool done = true;
    if (action == "approve"_L1) {
        done = approve(code);
    } else if (action == "expire"_L1) {
        done = expire(code);
    } else if (action == "approve-after"_L1) {
        setApproveAfterPolls(number(u"polls"_s));
    } else if (action == "hold"_L1) {
        setPollHoldMs(number(u"ms"_s));
    } else if (action == "poll-status"_L1) {
        // At least one failure is queued, so count may be left out.
        failNextPolls(number(u"status"_s), std::max(1, number(u"count"_s)));
    } else if (action == "wallet"_L1) {
        const QJsonDocument wallet = QJsonDocument::fromJson(request.body);
        done = wallet.isObject();
        if (done) {
            // Stored before the push, because pushWallet() builds its event from m_wallet. A body
            // that is not a JSON object changes nothing and answers 409.
            setWallet(wallet.object());
            pushWallet();
        }
    } else if (action == "event"_L1) {
        pushEvent(query.queryItemValue(u"name"_s).toUtf8(), request.body);
    } else if (action == "raw"_L1) {
        pushRaw(request.body);
    } else if (action == "heartbeat"_L1) {
        if (query.hasQueryItem(u"every"_s))
            setHeartbeatInterval(number(u"every"_s));
        else
            pushHeartbeat();
    } else if (action == "stall"_L1) {
        setHeartbeatInterval(0);
    } else if (action == "close"_L1) {
        closeStreams();
    } else if (action == "401"_L1) {
        revokeAllTokens();
    } else if (action == "mint-error"_L1) {
        failNextMint(number(u"status"_s), request.body);
    } else {
        return json(404, {{"error"_L1, u"unknown control route"_s}});
    }
    return json(done ? 200 : 409, {{"ok"_L1, done}, {"streams"_L1, openStreamCount()}});
}

QString FakeStoreApi::bearerToken(const FakeRequest &request) const
{
    const QByteArray header = request.header("authorization");
    // The 7 is the length of "Bearer " with its space: "Bearer store-token-2" gives
    // "store-token-2". Any other header gives an empty string, which is never among the issued
    // tokens, so authorised() refuses it.
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
}

bool FakeStoreApi::authorised(const FakeRequest &request) const
{
    return m_validTokens.contains(bearerToken(request));
}

void FakeStoreApi::endStreams(const std::function<bool(const Stream &)> &which)
{
    // Runs backwards because removeAt() shifts later entries down, which would make a forward loop
    // skip one. The entry is copied since it is still used after its removal.
    for (qsizetype i = m_streams.size() - 1; i >= 0; --i) {
        const Stream stream = m_streams.at(i);
        if (!which(stream))
            continue;
        m_streams.removeAt(i);
        if (stream.socket && stream.socket->state() == QAbstractSocket::ConnectedState) {
            // The last chunk ends the chunked body, so the client sees a complete answer instead
            // of a cut one; disconnectFromHost() sends what is still buffered before closing.
            stream.socket->write(FakeReply::lastChunk());
            stream.socket->disconnectFromHost();
        }
    }
}

void FakeStoreApi::writeToStreams(const QByteArray &bytes)
{
    for (const Stream &stream : std::as_const(m_streams)) {
        // Each push travels as a chunk of its own. Streams that are no longer connected are
        // skipped, and nothing is kept to replay to later ones.
        if (stream.socket && stream.socket->state() == QAbstractSocket::ConnectedState)
            stream.socket->write(FakeReply::chunk(bytes));
    }
}
