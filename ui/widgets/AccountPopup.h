#pragma once

#include "ui/widgets/PopupFrame.h"

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>


// One row of the account switcher.
struct SwitcherEntry {
    QString id;       // handed to onPick
    QString name;     // the player name; shown as plain text
    QString subtitle; // the second line
    QPixmap face;     // shown unscaled in a 36 x 36 label
    bool active = false; // the account in use: selected, with a check badge
};

// The account switcher under the account row: a row per signed-in account and the footer rows
// "Add account" and "Manage accounts". A choice closes the pop-up before it calls the owner.
// GUI thread only.
class AccountPopup : public PopupFrame
{
public:
    explicit AccountPopup(QWidget *parent);
    ~AccountPopup() override;

    // Rebuilds the content; the old rows are deleted on the next pass of the event loop. While
    // signInWaiting, "Add account" is disabled and says why.
    void setEntries(const QList<SwitcherEntry> &entries, bool signInWaiting = false);

    std::function<void(const QString &)> onPick;
    std::function<void()> onAdd;
    std::function<void()> onManage;
};

