#pragma once

#include "core/Account.h"
#include "services/DiscordLinkStatus.h"
#include "services/FlowTimings.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class LoopbackListener;
class QNetworkAccessManager;
struct RequestOutcome;
class QTimer;
struct LoopbackRequest;
struct LoopbackResponse;

// Links the player's Minecraft account to a Discord account through the maker's Discord-link
// service, and reports the link of the current account.
//
// startLink proves the account through a session join, opens the service's Discord sign-in in
// the browser (OAuth with PKCE) and waits on a loopback listener for the confirmation, polling
// the status meanwhile; refreshStatus asks for the status of the account that became current;
// unlink removes a link. Every call to the service is signed with a key from the environment,
// the settings or a maker's build (services/LinkSigningKey.h); without one, every entry point
// reports unavailableText().
//
// Owned by the main window, GUI thread only. Results arrive only through statusChanged, which
// carries a copy of `status` after every change this class makes. A reply for an account that
// is no longer the current one is dropped, and an account change ends a link attempt of the
// previous account. No token, verifier, code or key ever reaches a log line.
class DiscordLink : public QObject
{
    Q_OBJECT

public:
    DiscordLink(QNetworkAccessManager *manager, QObject *parent = nullptr,
                FlowTimings timings = {});
    ~DiscordLink() override;

    // False when no signing key is configured; the feature should then not be offered.
    static bool isAvailable();
    static QString unavailableText();

    // Starts a link attempt for the account; the window offers it only while `busy` is false.
    void startLink(const Account &account);
    // Makes the account current and asks for its status; without an account (empty uuid or
    // name) the status becomes the empty record at once.
    void refreshStatus(const Account &account);
    // Removes the account's link.
    void unlink(const Account &account);

    // The current status. The window reads it and, when the current account changes, overwrites
    // it with an empty record and emits statusChanged itself before calling refreshStatus.
    DiscordLinkStatus status;

Q_SIGNALS:
    void statusChanged(DiscordLinkStatus status);

private:
    using SignedDone =
        std::function<void(int httpStatus, const QByteArray &body, const QString &error)>;

    void sendSigned(const QString &method, const QString &path, const QByteArray &body,
                    SignedDone done);
    // How a request of the link service that brought no answer is told.
    static QString noAnswerText(const RequestOutcome &outcome);
    void emitStatus();
    bool refuseWithoutKey();
    // Makes the account's dashed uuid current (empty without uuid or name) and returns it.
    QString makeCurrent(const Account &account);

    // The link attempt.
    void onLinkStarted(const Account &account, int httpStatus, const QByteArray &body,
                       const QString &error);
    void joinMojangSession(const QString &accessToken, const QString &selectedProfile,
                           const QString &serverId, std::function<void(bool, QString)> done);
    void startLoopbackAndOAuth(const QString &uuid, const QString &username,
                               const QString &challengeId);
    void onOAuthStarted(int httpStatus, const QByteArray &body, const QString &error);
    LoopbackResponse onLoopbackRequest(const LoopbackRequest &request);
    void completeLink(const QString &state, const QString &confirmCode);
    void failAttempt(const QString &error);
    void abandonAttempt();
    void startPolling();
    void stopPolling();
    void stopLoopback();
    void onLinkTimeout();

    // Status.
    void requestStatus(const QString &uuid, bool timedOut);
    void pollLinkStatus(bool timedOut);
    void onStatusReply(int httpStatus, const QByteArray &body, const QString &error, bool timedOut);
    void endAttemptWithPendingError();

    QNetworkAccessManager *m_manager;
    QPointer<LoopbackListener> m_listener; // the browser's way back while an attempt waits
    QPointer<QTimer> m_linkTimer;          // single-shot end of the whole attempt
    QPointer<QTimer> m_pollTimer;          // repeating status poll while the browser step runs
    QString m_oauthState;
    QString m_pkceVerifier;
    QString m_launcherSessionToken;
    QString m_currentUuid;  // dashed uuid of the account whose status is asked for or linked
    QString m_pendingError; // a failed complete call's text, shown if the final check finds no link
    FlowTimings m_timings;
};
