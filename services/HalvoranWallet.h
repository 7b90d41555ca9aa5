#pragma once

#include "core/Account.h"
#include "services/EventStreamParser.h"
#include "services/WalletSnapshot.h"
#include "services/WalletTiming.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
struct RequestOutcome;

// The launcher's client of the maker's web account (the "store"): a device-code sign-in separate
// from the game account, the wallet the store pushes live over an event stream, and game-side
// tokens handed to started games through their game folder.
//
// The main window owns one by value; everything runs on the GUI thread. The live stream goes
// through a network manager of the wallet's own, set up like the one it is given: a store that
// floods or hangs the stream cannot hold up the given manager's other requests. The web-account
// token and
// the game tokens are kept in "halvoran-store.json" in the data folder (owner-only, replaced
// atomically). Results arrive only through the signals; no token ever reaches a log line.
class HalvoranWallet : public QObject
{
    Q_OBJECT

public:
    using Snapshot = WalletSnapshot;

    enum Conn : int {
        Offline = 0,  // signed out, or never started
        Connecting,   // first stream request since start-up or sign-in
        Live,         // a wallet event arrived on the current stream
        Reconnecting, // the stream ended; another attempt is scheduled or under way
    };
    Q_ENUM(Conn)

    HalvoranWallet(QNetworkAccessManager *manager, QObject *parent = nullptr,
                   const WalletTiming &timing = {});

    bool isSignedIn() const { return !m_storeToken.isEmpty(); }
    const Snapshot &snapshot() const { return m_currentSnapshot; }
    Conn conn() const { return m_connState; }
    // The web-account token and every game token, for hiding them in shown or logged output.
    QStringList secretTokens() const;

    // Starts a device sign-in ("discord", "email" or "" for the provider), replacing one that is
    // pending: signInCode, then polling until signedInChanged(true) or signInFailed.
    void startSignIn(const QString &provider, const QString &email);
    // Forgets the pending sign-in; its late replies are ignored.
    void cancelSignIn();
    // Drops the web-account token (telling the store to unlink this device), resets the
    // snapshot and stops the stream. Game tokens stay for later hand-offs.
    void signOut();

    // Opens the wallet stream unless it is open or the wallet is signed out.
    void openStream();
    // Asks once for the wallet; a good answer replaces the snapshot.
    void fetchWallet();

    // Makes sure the game folder holds this player's wallet config, minting a game token through
    // the store after a session join when needed. Reports through handoffDone at most once;
    // missing account fields, a signed-out wallet without a remembered token, or a hand-off
    // already under way for the same player and folder end silently.
    void handOff(const Account &account, const QString &gameFolder);

Q_SIGNALS:
    void changed(HalvoranWallet::Snapshot s);
    void connChanged(HalvoranWallet::Conn c);
    void signInCode(QString userCode, QString verifyUrl);
    void signInFailed(QString message);
    void signedInChanged(bool signedIn);
    void handoffDone(QString uuid, bool ok, QString message);

private:
    QNetworkRequest makeRequest(const QString &path, bool authorised) const;
    // A one-shot request of the store through the door, ended as too slow when it moves less
    // than the rate floor. The sign-in poll goes out this way too; only the live stream, which
    // the store holds open, goes out without it.
    QNetworkReply *get(const QNetworkRequest &request) const;
    QNetworkReply *post(const QNetworkRequest &request, const QByteArray &body) const;
    void setConn(Conn c);
    void loadStore();
    void saveStore();

    void onSignInStarted(QNetworkReply *reply, int start, const QString &provider,
                         const QString &email);
    // Why a sign-in could not start, as every road tells the outcome: a store that answered with
    // an error, was busy, slow, silent or broke off is told as such; one out of reach, or whose
    // success held no device code, as out of reach.
    static QString signInStartFailure(const RequestOutcome &outcome);
    void openVerifyPage(const QString &verifyUrl);
    void pollSignIn();
    void scheduleNextPoll();
    void onPollReply(QNetworkReply *reply);

    void onStreamData(QNetworkReply *reply);
    void onStreamFinished(QNetworkReply *reply);
    void checkStreamStall();
    void onWalletReply(QNetworkReply *reply);
    void applySnapshot(const QJsonObject &wallet);
    void dropToken();

    void join(const Account &account, const QString &gameFolder, const QString &serverId);
    void mint(const Account &account, const QString &gameFolder, const QString &serverId);
    void onMintReply(QNetworkReply *reply, const QString &gameFolder, const QString &uuid);
    void finishHandOff(const QString &uuid, const QString &gameFolder, bool ok,
                       const QString &message);

    QNetworkAccessManager *m_manager;
    QNetworkAccessManager *m_streamManager; // child; carries the stream only
    WalletTiming m_timing;
    QString m_storeToken;
    QJsonObject m_gameTokens; // canonical player uuid -> game token
    Snapshot m_currentSnapshot;
    Conn m_connState = Offline;
    QPointer<QNetworkReply> m_streamReply;
    EventStreamParser m_streamParser;
    int m_reconnectAttempts = 0; // drops since the last steady stream
    QElapsedTimer m_streamClock; // since the current or last stream was opened
    QTimer m_reconnectTimer;
    QTimer m_stallTimer;
    qint64 m_lastStreamDataMs = 0;
    QString m_deviceCode;
    QPointer<QNetworkReply> m_pollReply;
    std::chrono::milliseconds m_pollInterval{0}; // wait after each answer without a token
    int m_signInStarts = 0; // numbers the starts, so a late reply of an earlier one is ignored
    QSet<QString> m_handoffsInFlight; // canonical uuid + game folder
};
