#pragma once

#include "core/LegacyImportResult.h"

#include <QString>

// The one-time import from the previous launcher: its Microsoft accounts, the instance that was
// in use (into the main instance), the worlds, resource packs, shader packs and screenshots of
// its other instances, and its memory setting. A file of this launcher is never overwritten and
// the previous launcher's folder is only read. "legacy-import.json" in the data folder marks
// the import as done and records what it did.
//
// GUI thread, at start-up before the main window exists; blocks until every copy is done.
namespace LegacyImport {

// "legacy-import.json" of the data folder.
QString markerPath();

// Imports from legacyDir (the default folder of the previous launcher when empty). Does nothing
// when the marker exists (unless forced), when the folder is missing or when it is the data
// folder itself. Copy failures end up in the result's errors; the run goes on.
Result run(const QString &legacyDir, bool force);

} // namespace LegacyImport
