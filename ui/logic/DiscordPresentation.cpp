/*
 * Derives the Discord texts, the click action and the avatar step from a DiscordView. Each
 * function is a chain of early returns, so the order of the tests is the priority between states
 * that hold at once. Nothing is changed or fetched here; the caller acts on the answer.
 */
#include "ui/logic/DiscordPresentation.h"

#include "ui/logic/WindowText.h"

#include <QUrl>

QString discordShownName(const DiscordView &view)
{
    return view.globalName.isEmpty() ? view.username : view.globalName;
}

QString discordButtonToolTip(const DiscordView &view)
{
    if (!view.unavailable.isEmpty())
        return view.unavailable;
    if (view.linked)
        return windowText("Discord linked as %1").arg(discordShownName(view));
    // Reached only when not linked, whereas the card's detail tests busy before linked.
    if (view.busy)
        return windowText("Linking Discord… finish in your browser");
    return windowText("Link your Discord");
}

DiscordDetail discordCardDetail(const DiscordView &view, const QString &accountName)
{
    if (!view.unavailable.isEmpty())
        return {view.unavailable, false};
    // The flag is true for this text alone, which marks it as an error.
    if (!view.error.isEmpty())
        return {view.error, true};
    if (accountName.isEmpty())
        return {windowText("Add an account first, then link Discord to it."), false};
    if (view.busy)
        return {windowText("Finish linking in your browser. This updates by itself when you're done."),
                false};
    if (view.linked)
        return {windowText("@%1  ·  linked to %2").arg(view.username, accountName), false};
    return {windowText("Link your Discord to %1 to sync your Halvoran server roles and booster rewards.")
                .arg(accountName),
            false};
}

DiscordClick discordClickAction(const DiscordView &view, bool signedIn)
{
    if (!view.unavailable.isEmpty())
        return DiscordClick::Unavailable;
    if (!signedIn)
        return DiscordClick::AddAccountFirst;
    // An earlier error opens the popup instead of starting another link, so StartLink needs a
    // signed-in user and a view with no link, no error and nothing under way.
    if (view.linked || view.busy || !view.error.isEmpty())
        return DiscordClick::ShowPopup;
    return DiscordClick::StartLink;
}

DiscordAvatarStep discordAvatarStep(const DiscordView &view, const QString &lastUrl, bool mock)
{
    if (!view.linked)
        return DiscordAvatarStep::Forget;
    // An unchanged address is not fetched again.
    if (view.avatarUrl.isEmpty() || view.avatarUrl == lastUrl || mock)
        return DiscordAvatarStep::Keep;
    if (QUrl(view.avatarUrl).scheme() == QLatin1String("https"))
        return DiscordAvatarStep::Fetch;
    return DiscordAvatarStep::Remember;
}
