#pragma once

#include "core/Account.h"
#include "ui/logic/DiscordPresentation.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

// The contents of the accounts page's list: header, one card per account (or the empty-state
// card) and the Discord card. Built from scratch on every call from a copy of the window's
// state; nothing of an earlier build is reused, and the buttons call back into the window only
// through the actions. GUI thread.

struct AccountsPageState {
    QList<Account> accounts; // in list order
    Account current;         // empty when signed out
    DiscordView discord;
    QPixmap discordAvatar; // null when none
    std::function<QPixmap(const Account &account, int size)> face;
    // A sign-in waits for the browser: the buttons that would start another are disabled.
    bool signInWaiting = false;
};

struct AccountsPageActions {
    std::function<void()> signIn;
    std::function<void(const QString &uuid)> switchTo;
    std::function<void(const QString &uuid)> remove;
    std::function<void()> linkDiscord;
    std::function<void()> unlinkDiscord;
};

// Empties layout (the layout of list) and fills it again.
void fillAccountsList(QVBoxLayout *layout, QWidget *list, const AccountsPageState &state,
                      const AccountsPageActions &actions);
