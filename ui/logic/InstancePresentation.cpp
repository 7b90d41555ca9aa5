/*
 * Turns an instance record and the window's run state into the texts, badges and flags of the
 * instance page. presentInstance settles the run questions first (is this one starting, is it
 * running, is anything starting) and then derives every field from those answers, calling the
 * smaller functions for the support check, loader badge and status line. Nothing is kept between
 * calls.
 */
#include "ui/logic/InstancePresentation.h"

#include "ui/logic/WindowText.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLocale>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("InstancePage", text);
}

QString loaderBadgeText(const Instances::Info &instance)
{
    // Tested before the loader, so the main instance's badge does not depend on its loader field.
    if (instance.isMain)
        return tr("Halvoran · Fabric");
    if (instance.loader == "fabric"_L1)
        return tr("Fabric");
    if (instance.loader == "vanilla"_L1)
        return tr("Vanilla");
    // A loader outside the supported two is shown by its stored name, untranslated, and earns the
    // Unsupported badge as well.
    return instance.loader;
}

} // namespace

bool isSupportedInstance(const Instances::Info &instance)
{
    return instance.isMain || instance.loader == "fabric"_L1 || instance.loader == "vanilla"_L1;
}

QString shownInstanceName(const Instances::Info &instance)
{
    return instance.name.isEmpty() ? windowText("Halvoran Client") : instance.name;
}

QString instanceStatusLine(const Instances::Info &instance, const QString &siteDomain)
{
    // A recorded launch outranks the lines below: once played, the main instance no longer reads
    // "Mods synced". The time is in milliseconds; 0 or less counts as never played.
    if (instance.lastLaunchTime > 0) {
        const QDateTime played = QDateTime::fromMSecsSinceEpoch(instance.lastLaunchTime);
        return tr("Last played %1")
            .arg(QLocale::system().toString(played.toLocalTime(), QLocale::ShortFormat));
    }
    if (instance.isMain)
        return tr("Mods synced from %1").arg(siteDomain);
    if (instance.pending)
        return tr("Copied into Halvoran the first time you play it. The old folder is never "
                  "changed.");
    return tr("Never played");
}

InstancePresentation presentInstance(const Instances::Info &instance, const InstanceRunState &run,
                                     const QString &gameVersion, const QString &siteDomain)
{
    using Kind = InstanceBadge::Kind;
    const bool supported = isSupportedInstance(instance);
    // Without the empty check, an instance with an empty id would match "no launch under way".
    const bool launchingThis = !run.launchingId.isEmpty() && run.launchingId == instance.id;
    const bool running = run.liveGames > 0 || launchingThis;
    const bool anyLaunch = !run.launchingId.isEmpty();

    InstancePresentation shown;
    shown.badges.append({Kind::Loader, loaderBadgeText(instance)});
    if (!gameVersion.isEmpty())
        shown.badges.append({Kind::Game, tr("Minecraft %1").arg(gameVersion)});
    if (!instance.loaderVersion.isEmpty())
        shown.badges.append({Kind::LoaderVersion, tr("Loader %1").arg(instance.loaderVersion)});
    if (running)
        shown.badges.append({Kind::Running, tr("Running")});
    if (instance.pending)
        shown.badges.append({Kind::OldLauncher, tr("In your old launcher")});
    if (!supported)
        shown.badges.append({Kind::Unsupported, tr("Not supported yet")});

    shown.statusLine = instanceStatusLine(instance, siteDomain);
    // "Starting…" belongs to the instance being launched only; another one with a live game
    // reads "Running".
    shown.launchText = launchingThis          ? tr("  Starting…")
                       : run.liveGames > 0    ? tr("  Running")
                                              : tr("  Launch");
    // anyLaunch also blocks the other instances: with "b" being prepared, an idle "a" still reads
    // "Launch" but its button is disabled.
    shown.launchEnabled = supported && !running && !anyLaunch && !run.copyingPending;
    // Needs a live game, so a launch still being prepared cannot be killed from here.
    shown.killEnabled = run.liveGames > 0;
    shown.modsFolderEnabled = !instance.pending;
    shown.syncModsShown = instance.isMain;
    shown.copyNoticeShown = instance.pending;
    shown.copyEnabled = !run.copyingPending;
    shown.optionsEnabled = !run.copyingPending;
    return shown;
}
