#pragma once

#include "core/Account.h"
#include "ui/logic/DiscordPresentation.h"
#include "ui/logic/StatusKind.h"

#include <QObject>
#include <QPixmap>
#include <QString>

#include <functional>

class DiscordLink;
class MicrosoftAuth;
class QNetworkAccessManager;
class QWidget;

class DiscordButton;

// The window's side of the Discord link: the top bar's Discord button, its pop-up, starting a
// link (refreshing the Microsoft session first when the game token has expired) and the linked
// user's avatar. The window owns the link service and this controller; the button and the avatar
// are this class's alone, and everything else it needs of the window comes through the signals.
//
// Without a signing key the feature is unavailable (outside mock mode, whose screenshot tours
// write the status they show): its buttons are disabled with the reason as their tool tip, and
// the link's refusals are not toasted. GUI thread only.
class DiscordController : public QObject
{
    Q_OBJECT

public:
    // currentAccount reads the window's current account when a link starts or the pop-up opens.
    DiscordController(DiscordLink &link, MicrosoftAuth &auth, QNetworkAccessManager *network,
                      bool mock, std::function<Account()> currentAccount,
                      QObject *parent = nullptr);
    ~DiscordController() override;

    DiscordButton *buildButton(QWidget *parent);

    // A click on the top-bar button: a pop-up, a link, or a nudge to add an account first.
    void onButtonClicked();
    void startLink();
    void unlink();
    // A new pop-up below the button, showing the status of this moment.
    void showPopup(QWidget *window);
    // Brings the button, the avatar and the accounts page up to date with the link status.
    void updateUi();
    // The button's dots, tool tip and enabled state alone.
    void updateButton();
    // The link status as the presentation rules read it.
    DiscordView view() const;
    // A change of the current account starts from an empty link status, announced at once.
    void resetStatus();
    // The linked user's avatar; null when none.
    QPixmap avatar() const { return m_avatar; }

Q_SIGNALS:
    void toastWanted(const QString &text);
    void pageWanted(const QString &page);
    void statusWanted(const QString &text, StatusKind kind);
    // The session was refreshed for the link; the window's account takes it.
    void sessionRefreshed(const Account &refreshed);
    // What the accounts page shows of the link has changed.
    void accountsPageStale();

private:
    void fetchAvatar(const QString &url);

    DiscordLink &m_link;
    MicrosoftAuth &m_auth;
    QNetworkAccessManager *m_network;
    bool m_mock;
    std::function<Account()> m_currentAccount;
    DiscordButton *m_button = nullptr; // lives as long as the window
    QPixmap m_avatar;
    QString m_avatarUrl; // the avatar address fetched last
};
