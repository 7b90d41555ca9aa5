#pragma once

#include "content/ContentEntry.h"

#include <QString>

// Which entries of an instance's content folders count as content. Synchronous listing only (no
// file is read); any thread.

// The entries of folder for kind: for data packs folder is the saves folder and every world's
// "datapacks" is scanned, worlds in name order ignoring case. A missing folder gives nothing.
ContentEntries scanContent(const QString &folder, int kind);

// Appends the content entries of one folder in name order ignoring case. Names beginning with "."
// are skipped; a ".disabled" suffix (exact case) marks an entry disabled. Mods are ".jar"
// entries; packs are ".zip" files or folders that are not disabled.
void scanContentFolder(ContentEntries &out, int kind, const QString &folder, const QString &world);

// The entry's file name without a trailing ".disabled" (exact case), lower-cased.
QString enabledFileNameLower(const QString &path);
