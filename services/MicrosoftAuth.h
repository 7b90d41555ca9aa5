#pragma once

#include "core/Account.h"
#include "services/FlowTimings.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class LoopbackListener;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrlQuery;
struct LoopbackRequest;
struct LoopbackResponse;

// Signs the player in with a Microsoft account and keeps the game token fresh.
//
// signIn opens the identity platform's authorize page in the browser and waits on a loopback
// listener for its redirect; the code then runs the token chain (Microsoft token, Xbox Live,
// XSTS, game-services login, profile), which stores the account with Accounts::upsert. refresh
// runs the same chain from a stored refresh token.
//
// Owned by the main window, GUI thread only. Every callback is called exactly once: (true, the
// complete account, "") or (false, an empty Account, a text for the player); a sign-in's also
// says whether the account store took the account. No token or code ever reaches a log line or
// an error text. Several chains may run at once; only the browser wait is one at a time.
class MicrosoftAuth : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool ok, Account account, const QString &error)>;
    // saved: the account store took the account; false after a failure.
    using SignInCallback =
        std::function<void(bool ok, Account account, bool saved, const QString &error)>;
    using ReplyCallback = std::function<void(bool ok, QJsonObject reply, QString error)>;

    MicrosoftAuth(QNetworkAccessManager *manager, QObject *parent = nullptr,
                  FlowTimings timings = {});
    ~MicrosoftAuth() override;

    void signIn(SignInCallback done);
    bool isSignInWaiting() const;

    void exchangeCode(const QString &code, const QString &redirectUri, const QString &codeVerifier,
                      SignInCallback done);
    void refresh(const Account &account, Callback done);

    // POSTs of the chain: the reply's JSON object (empty when it is none), and on a network or
    // HTTP error a text: postForm's is the reply's "error_description" when it has one.
    void postForm(const QUrl &url, const QUrlQuery &form, ReplyCallback done);
    void postJson(const QUrl &url, const QByteArray &body, const QStringList &headers,
                  ReplyCallback done);

private:
    struct SignInAttempt;

    LoopbackResponse onLoopbackRequest(const std::shared_ptr<SignInAttempt> &attempt,
                                       const LoopbackRequest &request);
    bool finishSignIn(const std::shared_ptr<SignInAttempt> &attempt, bool success,
                      const QString &message);
    void closeListener(LoopbackListener *listener);

    void requestMsToken(const QUrlQuery &form, const QString &keptRefreshToken, SignInCallback done);
    void continueWithMsToken(const QString &msAccessToken, const QString &msRefreshToken,
                             SignInCallback done);
    void xboxLive(const QString &msAccessToken, const QString &msRefreshToken, SignInCallback done);
    void xsts(const QString &xboxToken, const QString &userHash, const QString &msRefreshToken,
              SignInCallback done);
    void minecraftLogin(const QString &xstsToken, const QString &userHash,
                        const QString &msRefreshToken, SignInCallback done);
    void fetchProfile(const Account &account, SignInCallback done);

    QNetworkRequest chainRequest(const QUrl &url) const;
    void onJsonReply(QNetworkReply *reply, bool descriptionAsError, ReplyCallback done);
    // How a failed request of the chain is told: an answer by the reply's error string, a host
    // that was slow, silent, out of reach or broke off by a plain text naming it.
    static QString replyErrorText(const QNetworkReply *reply);

    QNetworkAccessManager *m_manager;
    QPointer<LoopbackListener> m_pendingServer; // the listener waiting for the browser, if any
    FlowTimings m_timings;
};
