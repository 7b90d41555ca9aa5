#pragma once

#include <QWidget>

#include <functional>

class ClickRow;
class QLabel;
class QPixmap;
class QPushButton;
class StatusChip;

// The bar above the pages: the greeting, the account row or the sign-in button, the status
// chip, the update pill, the Discord button and the shortcuts. When the bar runs short the
// shortcuts give up their texts first; then the greeting, the status chip and the account's name
// shorten. The sign-in button keeps its words whole.
//
// Reaches the window only through its Host. GUI thread.
class TopBar : public QWidget
{
    Q_OBJECT

public:
    struct Host {
        std::function<void()> signIn;
        std::function<void()> showAccountSwitcher;
        std::function<void(const QString &page)> showPage;
        std::function<QString()> selectedGameDir;
        // The parts other controllers keep, each built under the bar.
        std::function<StatusChip *(QWidget *bar)> buildStatusChip;
        std::function<QWidget *(QWidget *bar)> buildUpdatePill;
        std::function<QWidget *(QWidget *bar)> buildDiscordButton;
    };

    explicit TopBar(Host host, QWidget *parent = nullptr);
    ~TopBar() override;

    // The greeting of the hour, with the player's name when one is given.
    void showGreeting(const QString &playerName);
    // The account row with the name, or the sign-in button when the name is empty.
    void showAccount(const QString &name, const QPixmap &face);
    // While the browser waits for a sign-in, the status chip says so in the sign-in button's
    // place: a small window has no room for both.
    void showSignInWaiting(bool waiting);
    void showFace(const QPixmap &face);

    QLabel *greetingLabel() const { return m_greeting; }
    ClickRow *accountRow() const { return m_accountRow; }
    QLabel *accountNameLabel() const { return m_accountName; }
    QLabel *accountAvatarLabel() const { return m_accountAvatar; }
    QPushButton *signInButton() const { return m_signIn; }

private:
    void buildAccountRow();
    // The sign-in button shows while nobody is signed in and no sign-in waits; beside it the
    // status chip keeps no room of its own for work under way, which would squeeze the button.
    void placeSignIn();

    Host m_host;
    QLabel *m_greeting = nullptr;
    ClickRow *m_accountRow = nullptr;
    QLabel *m_accountName = nullptr;
    QLabel *m_accountAvatar = nullptr;
    QPushButton *m_signIn = nullptr;
    StatusChip *m_chip = nullptr;
    bool m_signedIn = false;
    bool m_signInWaiting = false;
};
