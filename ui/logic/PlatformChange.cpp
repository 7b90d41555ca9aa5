/*
 * Decides whether a version change may go ahead, stores it and words the result. apply runs the
 * whole path: it checks the subject and the choice, calls write, and builds the success message
 * from what was stored. Nothing is remembered between calls, so the Subject has to be current when
 * apply is called.
 */
#include "ui/logic/PlatformChange.h"

#include "core/InstanceEdits.h"
#include "ui/logic/WindowText.h"

using namespace Qt::StringLiterals;

namespace PlatformChange {

namespace {

    bool isFabric(const Choice &choice)
    {
        return choice.platform == "fabric"_L1;
    }

    QString savedText(const Subject &subject, const Choice &applied, Wording wording)
    {
        const bool settings = wording == Wording::SettingsCard;
        if (subject.isMain) {
            const QString loader =
                applied.loaderVersion.isEmpty() ? windowText("(default)") : applied.loaderVersion;
            return (settings
                        ? windowText("Saved. Halvoran Client will use Fabric loader %1 the next "
                                     "time you press Play.")
                        : windowText("Halvoran Client will use Fabric loader %1 next time you "
                                     "press Play."))
                .arg(loader);
        }
        // The three texts go in with one arg call, so a "%2" inside an instance name is not filled
        // in as a placeholder.
        return (settings ? windowText("Saved. %1 now uses %2 %3. Game files download the next time "
                                      "you press Play.")
                         : windowText("%1 now uses %2 %3. Game files download the next time you "
                                      "press Play."))
            .arg(subject.name, isFabric(applied) ? windowText("Fabric") : windowText("Vanilla"),
                 applied.gameVersion);
    }

} // namespace

bool isChangeable(const Instances::Info &instance)
{
    return instance.isMain || instance.loader == "fabric"_L1 || instance.loader == "vanilla"_L1;
}

QString refusal(const Subject &subject, Wording wording)
{
    // The options dialog gets an empty text for a running game too, so apply tests running itself
    // instead of relying on this text.
    if (subject.running) {
        return wording == Wording::SettingsCard
                   ? windowText("Close Minecraft first, then change the version.")
                   : QString();
    }
    if (!subject.changeable)
        return windowText("This instance can't change versions here.");
    return QString();
}

Outcome apply(const Subject &subject, const Choice &choice, Wording wording)
{
    Outcome outcome;
    if (subject.running) {
        outcome.status = refusal(subject, wording);
        outcome.toast = windowText("Close Minecraft first.");
        return outcome;
    }
    if (!subject.changeable) {
        outcome.status = refusal(subject, wording);
        return outcome;
    }
    // An empty loaderVersion is accepted because it means the default entry; loaderListed is what
    // tells that choice from a list that is not in. Other platforms skip the loader test.
    if (choice.gameVersion.isEmpty() || (isFabric(choice) && !choice.loaderListed)) {
        outcome.status = windowText("Pick a game version and a Fabric version first.");
        return outcome;
    }
    QString error;
    if (!write(subject, choice, &error)) {
        outcome.status = error;
        return outcome;
    }
    outcome.written = true;
    outcome.applied = choice;
    // Matches write, which stores no loader version off Fabric; without this the outcome would
    // report a loader the instance does not have.
    if (!isFabric(choice))
        outcome.applied.loaderVersion.clear();
    const QString saved = savedText(subject, outcome.applied, wording);
    outcome.toast = saved;
    if (wording == Wording::SettingsCard)
        outcome.status = saved;
    return outcome;
}

bool write(const Subject &subject, const Choice &choice, QString *error)
{
    // This holds for the main instance as well: a choice that is not "fabric" stores an empty
    // override there.
    const QString loaderVersion = isFabric(choice) ? choice.loaderVersion : QString();
    if (subject.isMain) {
        return Instances::writeCfgValues(subject.id, {{u"FabricLoaderOverride"_s, loaderVersion}},
                                         error);
    }
    return Instances::setPlatform(subject.id, choice.platform, choice.gameVersion, loaderVersion,
                                  error);
}

} // namespace PlatformChange
