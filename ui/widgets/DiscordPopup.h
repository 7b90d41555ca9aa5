#pragma once

#include "ui/widgets/PopupFrame.h"

#include <QPixmap>
#include <QString>

#include <functional>

// What the Discord pop-up shows.
struct DiscordPopupState {
    bool linked = false;
    bool waiting = false;  // the browser step of linking is under way
    bool inServer = false; // the linked user is a member of the maker's server
    bool booster = false;  // the linked user boosts that server
    QString displayName;   // the title, and the avatar's fallback letter
    QString username;      // shown after an "@"
    QString error;         // empty when none
    QPixmap avatar;        // may be null
    QString accountName;   // the game account named in the explanations; may be empty
};

// The Discord link pop-up: linked (avatar, names, badges, Unlink, Open accounts) or not linked
// (the Discord badge, an explanation and the Link Discord button). Every text from outside shows
// as plain text. A choice closes the pop-up before it calls the owner. GUI thread only.
class DiscordPopup : public PopupFrame
{
public:
    explicit DiscordPopup(QWidget *parent);
    ~DiscordPopup() override;

    // Rebuilds the whole content from the state.
    void setState(const DiscordPopupState &state);

    // The body's text: an error first, then the browser step, then the linked or the unlinked
    // explanation.
    static QString bodyText(const DiscordPopupState &state);

    std::function<void()> onLink;
    std::function<void()> onUnlink;
    std::function<void()> onOpenAccounts;
};
