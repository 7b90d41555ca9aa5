#pragma once

#include "core/Account.h"

#include <QPixmap>
#include <QScrollArea>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

// The home page's right column: the Minecraft account, the web-account card, the launcher's
// build and update state, community links and shortcuts, stacked in a scroll area. Built once;
// refresh() rewrites the account and update texts.
//
// Owned by the home page; reaches the window only through its Host. GUI thread.
class HomeSideColumn : public QScrollArea
{
    Q_OBJECT

public:
    // The update state the column tells.
    enum class UpdateState { Unknown, UpToDate, Ready };

    struct Host {
        std::function<Account()> account;
        std::function<QPixmap(const Account &, int size)> face;
        std::function<UpdateState()> updateState;
        std::function<QFrame *(QWidget *parent)> buildWebAccountCard;
        std::function<void()> signIn;
        // The browser waits for a sign-in: the column's sign-in waits with it.
        std::function<bool()> signInWaiting;
        std::function<void(const QString &page)> showPage;
        std::function<void()> checkUpdates;
        std::function<void()> discord;
        std::function<void()> openInstanceFolder;
    };

    HomeSideColumn(Host host, QWidget *parent = nullptr);
    ~HomeSideColumn() override;

    void refresh();

    QLabel *avatar() const { return m_avatar; }
    QLabel *accountName() const { return m_accountName; }
    QLabel *accountCaption() const { return m_accountCaption; }
    QPushButton *accountButton() const { return m_accountButton; }
    QLabel *updateCaption() const { return m_updateCaption; }
    QPushButton *updateButton() const { return m_updateButton; }

private:
    bool signedIn() const;

    Host m_host;
    QLabel *m_avatar = nullptr;
    QLabel *m_accountName = nullptr;
    QLabel *m_accountCaption = nullptr;
    QPushButton *m_accountButton = nullptr;
    QLabel *m_updateCaption = nullptr;
    QPushButton *m_updateButton = nullptr;
};
