#pragma once

#include "core/InstanceRecord.h"

#include <QString>

struct ModsManifest;

// What a Play of one instance asks of the version resolver and which mod set the game gets.
struct PlayVersionChoice {
    bool supported = true; // false: the instance's loader cannot be played yet
    QString refusal;       // the player's message when not supported
    QString version;       // empty: the resolver's default game version
    QString loader;        // "vanilla", a Fabric loader version, or empty for the newest one
    QString modSetDir;     // the mod set the game gets, empty for none
};

// The main instance plays the active mod set's game version and loader (its own loader override
// first) and always gets the set; a Fabric instance gets the set only when the set is made for
// its exact game version; a plain instance never does. Instances of other loaders are refused.
// modSetDir is the active set (empty for none) and manifest its manifest, null when unreadable.
PlayVersionChoice choosePlayVersion(const Instances::Info &instance, const QString &modSetDir,
                                    const ModsManifest *manifest);
