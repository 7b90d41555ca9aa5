#pragma once

#include "ui/window/pages/AccountsPageFrame.h"
#include "ui/window/pages/AccountsPageList.h"

#include <QWidget>

#include <functional>

class QImage;

// The accounts page: the list of accounts with the Discord card on the left and the skin
// preview on the right. It shows what the window hands it, keeps its widgets to itself and acts
// only through the actions it was given. Built when first shown. GUI thread.
class AccountsPage : public QWidget
{
    Q_OBJECT

public:
    // refreshSkin runs for the preview's Refresh button.
    AccountsPage(const AccountsPageActions &actions, std::function<void()> refreshSkin,
                 QWidget *parent);

    // The preview's texts and the list, built again, for this state; currentSlim: the current
    // account's skin model.
    void showAccounts(const AccountsPageState &state, bool currentSlim);
    void showSkin(const QImage &skin, bool slim);

    QString heroTitle() const;
    QString heroSubtitle() const;

private:
    AccountsPageActions m_actions;
    AccountsPageFrame m_frame;
};
