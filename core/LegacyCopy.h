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
// Links (symbolic links and junctions) are followed only to a target inside the boundary folder
// that is not a folder already being walked, and at most nine links deep; any other link is
// left out and logged as "COPY_LINK_SKIPPED". An empty boundary means the folder the entry lies
// in (copyEntry) or the source folder itself (copyTree, copyFolder).
namespace LegacyImport {

// Tells, by an entry's name, whether copyTree leaves it out at its top level.
using SkipTest = std::function<bool(const QString &name)>;

// Copies a file, a folder with everything in it, or what a link points to, to destination,
// which should not exist yet. Counts each copied file in result.filesCopied. True when
// everything was copied (a left-out link counts as done).
bool copyEntry(const QString &source, const QString &destination, Result &result,
               const QString &boundary = {});

// Merges the entries of source into destination: ".DS_Store" and "Thumbs.db" are left out at
// every level it walks, entries for which skip is true at depth 0 only; existing entries are
// kept (counted in filesKeptExisting) except real folders on both sides, which are merged at
// depth + 1. A failed entry adds "couldn't copy <name>" to result.errors.
void copyTree(const QString &source, const QString &destination, const SkipTest &skip,
              Result &result, int depth, const QString &boundary = {});

// Makes destination and merges source into it with copyTree; gives the number of files copied
// and the error lines when asked. True when no error occurred (a missing source copies nothing).
bool copyFolder(const QString &source, const QString &destination, int *filesCopied = nullptr,
                QStringList *errors = nullptr, const QString &boundary = {});

// Copies each world folder of oldGameDir's "saves" into newGameDir's "saves". A world whose
// name is taken goes to "<name> (<label>)"; when that is taken too, it is counted as kept.
void copyWorlds(const QString &oldGameDir, const QString &label, const QString &newGameDir,
                Result &result);

} // namespace LegacyImport
