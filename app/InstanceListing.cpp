/*
 * Prints the known instances as log lines, after the same three steps a window start takes:
 * import, reconcile, identity carry-over. Reconcile and carry-over follow the import so that they
 * work on what it has just brought in, and the listing comes last so that it shows the outcome of
 * all three.
 */
#include "app/InstanceListing.h"

#include "app/CommandLine.h"
#include "app/LegacyStartup.h"
#include "core/EnvironmentVariables.h"
#include "core/Instances.h"
#include "core/LegacyIdentity.h"
#include "core/LegacyReconcile.h"

using namespace Qt::StringLiterals;

namespace {

// The launcher can start these: the main instance, plain and Fabric instances.
bool isSupported(const Instances::Info &record)
{
    return record.isMain || record.loader == "fabric"_L1 || record.loader == "vanilla"_L1;
}

void printListing(const QString &legacyDir)
{
    for (const Instances::Info &record : Instances::list(legacyDir)) {
        // Text fields are not quoted: an instance named My World prints name=My World, so a reader
        // has to look for the next key rather than split at spaces.
        qInfo("INSTANCE id=%s name=%s version=%s loader=%s pending=%d supported=%d game=%s mem=%d",
              qPrintable(record.id), qPrintable(record.name),
              qPrintable(Instances::displayVersion(record)), qPrintable(record.loader),
              record.pending ? 1 : 0, isSupported(record) ? 1 : 0, qPrintable(record.gameDir),
              record.maxMemoryMb);
    }
}

} // namespace

namespace InstanceListing {

int run(const CommandLine &commandLine)
{
    const QString legacyDir = commandLine.value(commandLine.legacyDir);
    if (!commandLine.isSet(commandLine.noLegacyImport)) {
        // A dry run of the reconcile pass looks at an earlier import; it imports nothing.
        if (!qEnvironmentVariableIsSet(EnvironmentVariables::reconcileDryRun))
            LegacyStartup::importOnce(legacyDir);
        const QStringList restored = LegacyImport::reconcile(legacyDir, false);
        // Printed even when nothing was restored, then with empty brackets.
        qInfo("LEGACY_RECONCILE_RESULT [%s]", qPrintable(restored.join(u", "_s)));
        const bool migrated = LegacyImport::carryOverIdentity();
        qInfo("LEGACY_IDENTITY_RESULT %s", migrated ? "migrated" : "unchanged");
    }
    printListing(legacyDir);
    return 0;
}

} // namespace InstanceListing
