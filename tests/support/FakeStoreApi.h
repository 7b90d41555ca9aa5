#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

class FakeServer;
class FakeSessionServer;
struct FakeReply;
struct FakeRequest;
class QTcpSocket;

// The maker's store API on a FakeServer, below a prefix ("/api/stripe"): device sign-in (start and
// poll), the wallet, its event stream, game-token mint and unlink. Requests that need a web-account
// token answer 401 unless their Bearer token is one this fake handed out and has not revoked.
//
// Each device code is a small state machine: pending polls answer 428 (or, with a hold, 200
// without a token after the hold), queued failure statuses come first, a code approved by
// approve() or after N polls hands out a token once, an expired or used code answers 404.
//
// Streams stay open until closed; like the real store, a new stream first gets the wallet as it
// stands and then a heartbeat every defaultHeartbeatMs, and pushes go to every open stream. The
// control routes under "/_control/store/" at the server's root drive the same from a shell (see
// controlRoutesHelp()).
class FakeStoreApi : public QObject
{
    Q_OBJECT

public:
    // Whether the session server saw this player (32 hex digits) join with this server id.
    using JoinCheck = std::function<bool(const QString &serverId, const QString &compactUuid)>;

    static constexpr int defaultHeartbeatMs = 15000;

    FakeStoreApi(FakeServer &server, const QString &prefix, QObject *parent = nullptr);
    ~FakeStoreApi() override;

    static QString controlRoutesHelp();
    // The store role's path below HALVORAN_SERVICES_BASE.
    static QString builtinPrefix();
    // A check that asks the session server fake for an accepted join.
    static JoinCheck joinCheckFor(const FakeSessionServer &sessions);

    void setJoinCheck(JoinCheck check);
    void setWallet(const QJsonObject &wallet);
    QJsonObject wallet() const;
    void setVerifyUrl(const QString &url); // what a start hands out; the fake's own page if empty
    void setUserCode(const QString &code); // what a start shows the player; "HLVR-<n>" if empty
    void setApproveAfterPolls(int polls);  // 0: only approve() approves
    void setPollHoldMs(int milliseconds);
    void failNextPolls(int status, int count);
    void failNextMint(int status, const QByteArray &body);

    // Approves a pending code, the latest one when code is empty; false when none is pending.
    bool approve(const QString &code = {});
    bool expire(const QString &code = {});
    QString latestDeviceCode() const;

    void pushEvent(const QByteArray &name, const QByteArray &data);
    void pushWallet(); // a "wallet" event with the current wallet
    // Whether a new stream starts with a "wallet" event (on by default).
    void setWalletOnOpen(bool on);
    void pushRaw(const QByteArray &bytes);
    void pushHeartbeat();
    void setHeartbeatInterval(int milliseconds); // 0 stops the automatic heartbeat
    void closeStreams();
    // Every token handed out answers 401 from now on and open streams end.
    void revokeAllTokens();

    int openStreamCount() const;
    // True once every byte pushed so far has left for the network.
    bool streamsDrained() const;
    QStringList issuedGameTokens() const;

Q_SIGNALS:
    void streamOpened();

private:
    struct DeviceCode {
        int polls = 0;
        bool approved = false;
        bool finished = false; // expired or its token handed out
    };
    struct Stream {
        QPointer<QTcpSocket> socket;
        QString token;
    };

    void route(FakeServer &server, const QString &path,
               std::function<FakeReply(const FakeRequest &)>);
    FakeReply start(const FakeRequest &request);
    FakeReply poll(const FakeRequest &request);
    FakeReply walletAnswer(const FakeRequest &request);
    FakeReply stream(const FakeRequest &request);
    FakeReply mint(const FakeRequest &request);
    FakeReply unlink(const FakeRequest &request);
    FakeReply control(const FakeRequest &request);
    QString bearerToken(const FakeRequest &request) const;
    bool authorised(const FakeRequest &request) const;
    void endStreams(const std::function<bool(const Stream &)> &which);
    void writeToStreams(const QByteArray &bytes);
    QByteArray walletEvent() const;

    FakeServer &m_server;
    QString m_prefix;
    JoinCheck m_joinCheck;
    QJsonObject m_wallet;
    QString m_verifyUrl;
    QString m_userCode;
    int m_approveAfterPolls = 0;
    int m_pollHoldMs = 0;
    QList<int> m_pollFailures;
    int m_mintFailureStatus = 0;
    QByteArray m_mintFailureBody;
    QHash<QString, DeviceCode> m_codes;
    QString m_latestCode;
    int m_counter = 0;
    QSet<QString> m_validTokens;
    QStringList m_gameTokens;
    QList<Stream> m_streams;
    QTimer m_heartbeat;
    bool m_walletOnOpen = true;
};
