#pragma once

#include "core/InstanceRecord.h"

#include <QString>

// What changing an instance's game version and Fabric loader means, for both places that offer
// it (the settings page's game version card and the options dialog's Platform tab): which
// instances may change, the order in which a change is refused, what is written and the texts
// the player reads. Each place words its messages as it always has (Wording); the rule is one.
// Any thread; apply and write touch the instance's files.
namespace PlatformChange {

// The main instance (its loader only), or an instance whose loader is exactly "fabric" or
// "vanilla"; others were made by tools whose loaders this launcher does not write.
bool isChangeable(const Instances::Info &instance);

enum class Wording {
    SettingsCard,  // a status line that stays beside Apply, "Saved. …" also as a toast
    OptionsDialog, // the change card closes on success, so the toast alone reports it
};

// The instance a change is for, as its page sees it now.
struct Subject {
    QString id;
    QString name; // as the page shows it, for the success message
    bool isMain = false;
    bool changeable = false; // isChangeable
    bool running = false;    // its game runs or starts, or it is being copied
};

// What the player chose.
struct Choice {
    QString platform;      // "fabric" or "vanilla"
    QString gameVersion;   // empty while no list is in
    QString loaderVersion; // the chosen Fabric loader; empty for the default entry
    // The loader box holds a list for gameVersion (not still loading, not failed).
    bool loaderListed = false;
};

// Why the subject can't change now, in the wording's text; empty when it can. A running game
// comes first: it passes, a loader kind does not.
QString refusal(const Subject &subject, Wording wording);

struct Outcome {
    bool written = false;
    QString status; // for the page's status line; empty leaves the line as it is
    QString toast;  // empty: no toast
    // What the instance now has, when written; the main instance's game version is its own.
    Choice applied;
};

// Refuses in this order: a running game, an instance that can't change, no game version or a
// Fabric choice without a loader list; else writes (write below), passing the store's reason
// on when it refuses.
Outcome apply(const Subject &subject, const Choice &choice, Wording wording);

// The one write of a version change: the main instance keeps its game version and stores the
// loader as its "FabricLoaderOverride" (empty: its mod set's); another instance stores all
// three, with no loader version on "vanilla".
bool write(const Subject &subject, const Choice &choice, QString *error);

} // namespace PlatformChange
