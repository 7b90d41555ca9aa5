#pragma once

#include "mods/ModPrepResult.h"

#include <QString>

// Names of content files: what a row calls a file, and whether a name from Modrinth may become a
// file. Free functions; any thread.

// A content file or folder is switched off by appending disabledSuffix, in exact case.

// The file name without a trailing ".disabled" (exact case), then without ".jar", then without
// ".zip" (both ignoring case).
QString contentDisplayName(const QString &path);

// A name from outside made safe to create in a content folder: only the part after the last "/"
// or "\" (on every platform), without the characters Windows forbids in names and without one
// leading ".". Empty, which callers treat as unusable, when the name holds a control or
// bidirectional character, when nothing is left, when the rest is one of the launcher's own
// names (PackPaths::isLauncherManaged: ".halvoran-" and what follows, such as its part files) or
// no portable name (PortableNames::isPortable: a reserved device name such as "con.jar", a
// trailing dot or space).
QString sanitizeFileName(const QString &name);
