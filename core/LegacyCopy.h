#pragma once

#include "core/LegacyImportResult.h"

#include <QString>
#include <QStringList>

#include <functional>

// Copies out of the previous launcher's folder that never overwrite a file of this launcher:
// an existing file is kept, an existing folder is merged file by file. They only read their
// sources. Each call is synchronous and keeps its own state, so copies may run on several
// threads at once.
//
// Everything copied, the folder a copy starts from included, must resolve inside the boundary
// folder. Links (symbolic links and junctions) are followed only to a target inside it that is
// not a folder already being walked nor one this copy already copied through a link, and at
// most nine links deep; any other link is left out and logged as "COPY_LINK_SKIPPED". An empty
// boundary means the folder the entry lies in (copyEntry), the source folder itself (copyTree,
// copyFolder) or the old "saves" and "mods" folders (copyWorlds, copyOwnMods). A folder that
// cannot be listed is a failed entry, never an empty copy.
namespace LegacyImport {

// Tells, by an entry's name, whether copyTree leaves it out at its top level.
using SkipTest = std::function<bool(const QString &name)>;

// Copies a file, a folder with everything in it, or what a link points to, to destination,
// which should not exist yet. Counts each copied file in result.filesCopied. True when
// everything was copied (a left-out link or a pipe counts as done); on false, reason, when
// given, receives what the system said about the first failure (empty when it said nothing).
bool copyEntry(const QString &source, const QString &destination, Result &result,
               const QString &boundary = {}, QString *reason = nullptr);

// Merges the entries of source into destination: ".DS_Store" and "Thumbs.db" are left out at
// every level it walks, entries for which skip is true at depth 0 only; existing entries are
// kept (counted in filesKeptExisting) except real folders on both sides, which are merged at
// depth + 1. A failed entry, or a source that cannot be listed, adds "couldn't copy <name>" to
// result.errors, followed by ": <reason>" when the system gave one (a full disk as "No space
// left on device").
void copyTree(const QString &source, const QString &destination, const SkipTest &skip,
              Result &result, int depth, const QString &boundary = {});

// Makes destination and merges source into it with copyTree; gives the number of files copied
// and the error lines when asked. True when no error occurred (a missing source copies nothing).
bool copyFolder(const QString &source, const QString &destination, int *filesCopied = nullptr,
                QStringList *errors = nullptr, const QString &boundary = {});

// Copies each world folder of oldGameDir's "saves" into newGameDir's "saves". A world whose
// name is taken goes to "<name> (<label>)"; when that is taken too, it is counted as kept. A
// failed one adds "couldn't copy world <name>", with the reason as copyTree gives it.
void copyWorlds(const QString &oldGameDir, const QString &label, const QString &newGameDir,
                Result &result, const QString &boundary = {});

// Copies the player's own mods of oldGameDir's "mods" into newGameDir's "mods", counted in
// result.mods; the jars this launcher manages are installed by it anew and left out. A taken
// name is counted as kept; a failed one adds "couldn't copy mod <name>", with the reason as
// copyTree gives it.
void copyOwnMods(const QString &oldGameDir, const QString &newGameDir, Result &result,
                 const QString &boundary = {});

} // namespace LegacyImport
