/*
 * Decides from its arguments alone which game version, loader and mod set an instance starts with.
 * The main instance, vanilla, unsupported loaders and Fabric are tried in that order, and each
 * branch fills the choice and returns.
 */
#include "launch/PlayVersionChoice.h"

#include "mods/ModsManifest.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

PlayVersionChoice choosePlayVersion(const Instances::Info &instance, const QString &modSetDir,
                                    const ModsManifest *manifest)
{
    PlayVersionChoice choice;
    if (instance.isMain) {
        // Without a manifest the version and loader stay empty, which leaves both to the resolver,
        // yet the set folder is still passed on.
        if (manifest) {
            choice.version = manifest->minecraft;
            choice.loader = manifest->loaderVersion;
        }
        if (!instance.fabricLoaderOverride.isEmpty())
            choice.loader = instance.fabricLoaderOverride;
        choice.modSetDir = modSetDir;
        return choice;
    }
    choice.version = instance.mcVersion;
    if (instance.loader == "vanilla"_L1) {
        choice.loader = u"vanilla"_s;
        return choice;
    }
    if (instance.loader != "fabric"_L1) {
        // Starting these as Fabric would hand their mods to the wrong loader.
        choice.supported = false;
        const QString loader = instance.loader.isEmpty() ? u"unknown"_s : instance.loader;
        choice.refusal = QCoreApplication::translate("HomeWindow",
                                                     "Instances with the %1 loader are not "
                                                     "supported yet.")
                             .arg(loader);
        return choice;
    }
    choice.loader = instance.loaderVersion;
    // The texts must be equal: a set for 1.21.1 is not given to a 1.21 instance, which then starts
    // without a set.
    if (manifest && !modSetDir.isEmpty() && manifest->minecraft == instance.mcVersion)
        choice.modSetDir = modSetDir;
    return choice;
}
