#pragma once

#include "platform/Platform.h"

#include <QString>

// The two halves of Platform::moveEntry, shared by the platform sides.

enum class RenameOutcome { Moved, OtherVolume, Failed };

// The system's own rename, never over anything already at target. OtherVolume when source and
// target lie on different volumes, which a rename cannot bridge, Failed for every other
// refusal; either way error, when given, holds the system's short reason. Each platform side
// has its own.
RenameOutcome renameWithoutReplacing(const QString &source, const QString &target, QString *error);

// Moves the regular file at source to target on another volume: copies it under a part-file
// name in target's folder, syncs it to the disk, renames it into place only when whole and then
// removes source. Whatever fails, nothing it wrote stays (no part file, nothing under target)
// and source is kept; error, when given, then holds the reason of the step that failed (a full
// disk says "No space left on device"). A stop asked (Platform::moveEntry) before the copy is
// renamed into place ends it the same way.
bool moveFileByCopy(const QString &source, const QString &target, QString *error,
                    const Platform::StopAsked &stopAsked = {});
