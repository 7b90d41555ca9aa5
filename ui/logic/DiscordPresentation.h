#pragma once

#include <QString>

// How the window presents the Discord link: the texts of the top-bar button and of the accounts
// page's Discord card, what a click on the button does, and when the linked user's avatar is
// fetched. Plain rules over a copy of the link status; texts are translated under "HomeWindow".

// The parts of the link status the window shows.
struct DiscordView {
    bool linked = false;
    bool busy = false; // a link or unlink is under way
    bool inGuild = false;
    bool isBoosting = false;
    QString username;
    QString globalName;
    QString avatarUrl;
    QString error;
    QString unavailable; // why linking cannot be offered at all; empty when it can
};

// The Discord display name when there is one, else the user name.
QString discordShownName(const DiscordView &view);

// The tool tip of the top-bar Discord button; the reason when linking is unavailable.
QString discordButtonToolTip(const DiscordView &view);

struct DiscordDetail {
    QString text;
    bool isError = false; // shown in red
};

// The detail line of the accounts page's Discord card; accountName is empty when signed out.
// An unavailable link is stated plainly, not as an error.
DiscordDetail discordCardDetail(const DiscordView &view, const QString &accountName);

enum class DiscordClick {
    Unavailable,     // linking cannot be offered: nothing happens
    AddAccountFirst, // nobody is signed in: say so and show the accounts page
    ShowPopup,       // linked, busy or failed: the pop-up explains and offers the actions
    StartLink,       // unlinked and idle: linking starts at once
};

DiscordClick discordClickAction(const DiscordView &view, bool signedIn);

enum class DiscordAvatarStep {
    Forget,   // no link: drop the picture and its address, so a relink fetches it again
    Keep,     // nothing new to fetch; the picture shown stays
    Fetch,    // remember the address and download it
    Remember, // remember the address, but it is not https and is never fetched
};

// What a status change does to the avatar, given the address fetched last. Mock mode never
// fetches.
DiscordAvatarStep discordAvatarStep(const DiscordView &view, const QString &lastUrl, bool mock);
