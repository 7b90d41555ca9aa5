#pragma once

#include <QString>

// Names of content files: what a row calls a file, and whether a name from Modrinth may become a
// file. Free functions; any thread.

// The file name without a trailing ".disabled" (exact case), then without ".jar", then without
// ".zip" (both ignoring case).
QString contentDisplayName(const QString &path);

// A name from outside made safe to create in a content folder: only the part after the last "/"
// or "\" (on every platform), without the characters Windows forbids in names and without one
// leading ".". Empty, which callers treat as unusable, when nothing is left or when Windows could
// not hold the name (a reserved device name such as "con.jar", or a trailing dot or space).
QString sanitizeFileName(const QString &name);

// True for a name Windows can't hold: a reserved device name with or without an extension (any
// case), or one ending in a dot or a space.
bool isReservedOnWindows(const QString &name);
