#pragma once

#include "platform/Platform.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// Whole-file reading and writing of the small JSON objects the launcher keeps. Stateless and
// safe on any thread; two writers of one file at the same time are not guarded against.

// The object stored at path; nothing when the file is missing, not a regular file, unreadable,
// malformed or does not hold an object at its top.
std::optional<QJsonObject> readJsonFile(const QString &path);

// Replaces the file with the object in indented form, atomically: true only once the whole new
// file is in place; on false the old file is untouched. The folder must exist.
bool writeJsonFile(const QString &path, const QJsonObject &object,
                   Platform::FileAccess access = Platform::FileAccess::Default,
                   QString *error = nullptr);
