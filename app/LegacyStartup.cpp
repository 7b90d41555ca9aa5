/*
 * Carries the old launcher's data over in a fixed order: import, reconcile, identity. importOnce
 * is shared with the instance listing, which runs the later steps itself to print their results.
 */
#include "app/LegacyStartup.h"

#include "app/CommandLine.h"
#include "core/LegacyIdentity.h"
#include "core/LegacyImport.h"
#include "core/LegacyReconcile.h"

namespace LegacyStartup {

void importOnce(const QString &legacyDir)
{
    const LegacyImport::Result result = LegacyImport::run(legacyDir, false);
    if (result.ran)
        qInfo("LEGACY_IMPORT %s", qPrintable(result.summary()));
}

void runForWindowRoads(const CommandLine &commandLine)
{
    if (commandLine.isSet(commandLine.mockShots) || commandLine.isSet(commandLine.noLegacyImport))
        return;
    // So --dir alone skips all three steps, while adding --legacy-dir lets them run.
    if (commandLine.isSet(commandLine.dir) && !commandLine.isSet(commandLine.legacyDir))
        return;
    const QString legacyDir = commandLine.value(commandLine.legacyDir);
    importOnce(legacyDir);
    LegacyImport::reconcile(legacyDir, false);
    LegacyImport::carryOverIdentity();
}

} // namespace LegacyStartup
