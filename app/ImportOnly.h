#pragma once

class CommandLine;

// The import-only road: runs the import from the previous launcher by force, prints what it
// did ("LEGACY_IMPORT", "LEGACY_RECONCILE_RESULT", one "LEGACY_IMPORT_ERROR" per failed copy)
// and ends without a window. Returns the exit code: 7 when a copy failed, else 0.
namespace ImportOnly {

int run(const CommandLine &commandLine);

} // namespace ImportOnly
