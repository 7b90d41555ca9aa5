/*
 * Decides what the new-instance page shows and requests for each source. The source string drives
 * nearly everything: whether there is a Version step, the default name, the summary, the last
 * button and the store request. The old-launcher functions work on instance records instead,
 * sorting them into rows and chips.
 */
#include "ui/logic/NewInstanceChoice.h"

#include "ui/logic/WindowText.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace NewInstanceChoice {

bool picksVersion(const QString &source)
{
    return source == fabricSource || source == vanillaSource;
}

StepLook stepLook(int label, int step, const QString &source)
{
    if (label == step)
        return StepLook::Current;
    // For the pack or a copy on the Name step, the Version label lies before the current step and
    // would otherwise count as Done.
    const bool skippedVersion = label == VersionStep && step == NameStep && !picksVersion(source);
    return label > step || skippedVersion ? StepLook::Dimmed : StepLook::Done;
}

int stepBeforeName(const QString &source)
{
    return picksVersion(source) ? VersionStep : SourceStep;
}

std::optional<QString> defaultName(const QString &source, const QString &version)
{
    if (source == fabricSource)
        return windowText("Fabric %1").arg(version);
    if (source == vanillaSource)
        return windowText("Vanilla %1").arg(version);
    // No value, rather than an empty string, tells the caller that this source has no default
    // name.
    return std::nullopt;
}

QString summary(const SummaryFacts &facts)
{
    QString first;
    if (facts.source == packSource) {
        first = windowText("Halvoran Client pack · Fabric · Minecraft %1 · Halvoran mods synced "
                           "automatically")
                    .arg(facts.mainVersion);
    } else if (facts.source == importSource) {
        first = windowText("Copied from your old launcher (%1). The original stays untouched.")
                    .arg(facts.importVersion);
    } else {
        const bool fabric = facts.source == fabricSource;
        const QString loader = fabric ? windowText(" · loader %1").arg(facts.loader) : QString();
        // The three values are filled in one call, so a "%" sequence inside one of them is not
        // taken for a place marker.
        first =
            windowText("%1 · Minecraft %2%3")
                .arg(fabric ? windowText("Fabric") : windowText("Vanilla"), facts.version, loader);
    }
    const QString folder = QDir::toNativeSeparators(facts.dataDir + "/instances"_L1);
    return first + u'\n' + windowText("Saved in %1").arg(folder);
}

QString finishButtonText(const QString &source)
{
    return source == importSource ? windowText(" Copy instance") : windowText(" Create instance");
}

QString copyWaitReason()
{
    return windowText("An instance is being copied from your old launcher. Copy another in a "
                      "moment.");
}

Instances::NewInstance request(const QString &source, const QString &name,
                               const QString &mainVersion, const QString &version,
                               const QString &loaderVersion, const QString &iconKey)
{
    Instances::NewInstance request;
    request.name = name;
    request.iconKey = iconKey;
    // The pack follows the main instance's game version and leaves loaderVersion unset; the
    // version and loader arguments are ignored.
    if (source == packSource) {
        request.mcVersion = mainVersion;
        request.loader = u"fabric"_s;
        request.source = u"halvoran-pack"_s;
        return request;
    }
    request.mcVersion = version;
    request.loader = source == vanillaSource ? u"vanilla"_s : u"fabric"_s;
    // A loader version still passed along with vanilla is dropped, since vanilla has no loader.
    request.loaderVersion = source == vanillaSource ? QString() : loaderVersion;
    request.source = u"new"_s;
    return request;
}

bool isFromOldLauncher(const Instances::Info &instance)
{
    if (instance.isMain)
        return false;
    // The markers request() writes, "new" and "halvoran-pack", are not absolute paths, so
    // instances made here stay out.
    return instance.pending || QDir::isAbsolutePath(instance.source);
}

bool isSupported(const Instances::Info &instance)
{
    // Unlike isSupportedInstance, this looks at the loader alone and gives the main instance no
    // exception.
    return instance.loader == "fabric"_L1 || instance.loader == "vanilla"_L1;
}

OldInstanceChip chipFor(const Instances::Info &instance)
{
    // Checked before pending, so an old instance with another loader is not offered for copying.
    if (!isSupported(instance))
        return OldInstanceChip::NotSupported;
    return instance.pending ? OldInstanceChip::Copy : OldInstanceChip::InHalvoran;
}

} // namespace NewInstanceChoice
