#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QString>

// What the instance page shows for one instance: its badges, the line under its name, and the
// state of its Launch, Kill and other actions. Computed from the instance and the window's run
// state, so the rules are tested without a window. GUI thread (texts are translated).

// The instance's name, or the main instance's own name for an instance without one.
QString shownInstanceName(const Instances::Info &instance);

// The launcher plays the main instance and instances of the "fabric" and "vanilla" loaders,
// compared exactly ("Fabric" is not one of them).
bool isSupportedInstance(const Instances::Info &instance);

// The runs of the launcher as one instance sees them.
struct InstanceRunState {
    int liveGames = 0;          // live runs of this instance
    QString launchingId;        // the instance whose launch is being prepared, empty for none
    bool copyingPending = false; // an instance is being copied from the previous launcher

    friend bool operator==(const InstanceRunState &, const InstanceRunState &) = default;
};

struct InstanceBadge {
    enum class Kind { Loader, Game, LoaderVersion, Running, OldLauncher, Unsupported };
    Kind kind;
    QString text;
};

struct InstancePresentation {
    QList<InstanceBadge> badges; // in the order they are shown
    QString statusLine;
    QString launchText; // with the button's two leading spaces
    bool launchEnabled = false;
    bool killEnabled = false;
    bool modsFolderEnabled = false;
    bool syncModsShown = false;
    bool copyNoticeShown = false;
    // Copy now and Options wait while a copy from the previous launcher runs.
    bool copyEnabled = false;
    bool optionsEnabled = false;
};

// gameVersion is the version the instance plays (empty: no game badge); siteDomain the maker's
// web-site host named in the main instance's line.
InstancePresentation presentInstance(const Instances::Info &instance, const InstanceRunState &run,
                                     const QString &gameVersion, const QString &siteDomain);

// "Last played" with the local date and time in the system locale's short format, or the line
// for an instance that was never played.
QString instanceStatusLine(const Instances::Info &instance, const QString &siteDomain);
