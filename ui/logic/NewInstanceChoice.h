#pragma once

#include "core/InstanceRecord.h"

#include <QString>

#include <optional>

// The rules of the new-instance page that need no widgets: what each source starts from, how
// the step strip reads, the names, texts and request its last step makes, and which instances
// of the previous launcher it lists. Free functions; any thread.
namespace NewInstanceChoice {

// The page's steps.
enum Step { SourceStep = 0, VersionStep = 1, NameStep = 2 };

// The sources: the maker's pack, plain Fabric, plain vanilla, a copy from the old launcher.
inline constexpr QLatin1StringView packSource("halvoran");
inline constexpr QLatin1StringView fabricSource("fabric");
inline constexpr QLatin1StringView vanillaSource("vanilla");
inline constexpr QLatin1StringView importSource("import");

// Whether the source has a Version step (Fabric and vanilla).
bool picksVersion(const QString &source);

// How a label of the step strip looks while step is shown.
enum class StepLook { Current, Done, Dimmed };
// Later steps are dimmed, and so is a Version step the source skipped.
StepLook stepLook(int label, int step, const QString &source);

// Where the Name & icon step's Back leads.
int stepBeforeName(const QString &source);

// The name put into the name field on every entry into the Name & icon step, over any typed
// name: "Fabric %1" or "Vanilla %1" with the chosen version; none for the pack and a copy.
std::optional<QString> defaultName(const QString &source, const QString &version);

// The summary under the icon grid. mainVersion: the game version the main instance plays;
// importVersion: the version label of the old instance; dataDir: the data folder.
struct SummaryFacts {
    QString source;
    QString mainVersion;
    QString importVersion;
    QString version;
    QString loader;
    QString dataDir;
};
QString summary(const SummaryFacts &facts);

// The last button's text: " Copy instance" for a copy, else " Create instance".
QString finishButtonText(const QString &source);

// Why a copy from the previous launcher cannot start while another one runs.
QString copyWaitReason();

// The store's request for a new instance of a source other than a copy.
Instances::NewInstance request(const QString &source, const QString &name,
                               const QString &mainVersion, const QString &version,
                               const QString &loaderVersion, const QString &iconKey);

// Instances of the previous launcher: still there (pending), or own instances copied from there.
// A copy records its old folder as its source; what this launcher made records a plain marker.
bool isFromOldLauncher(const Instances::Info &instance);

// The chip of an old-launcher row.
enum class OldInstanceChip { Copy, InHalvoran, NotSupported };
OldInstanceChip chipFor(const Instances::Info &instance);
// Only Fabric and vanilla instances can be copied or played.
bool isSupported(const Instances::Info &instance);

} // namespace NewInstanceChoice
