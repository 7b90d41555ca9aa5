#pragma once

#include <QString>

#include <optional>

// Checks for paths taken from downloaded documents (library and runtime file paths, Maven
// coordinates, asset hashes, index and component names) before anything is written with them.
// Both "/" and "\" separate segments on every platform, so a document made for one system
// cannot reach outside its folder on another. Stateless; any thread.

// The path with "/" separators and without empty or "." segments, when it stays inside the
// folder it is relative to: not absolute, no drive letter, no ".." segment and at least one
// segment left. Otherwise nothing.
std::optional<QString> containedRelativePath(const QString &path);

// True when name is one plain file or folder name: a contained path of a single segment, given
// exactly as it is to be used.
bool isPlainName(const QString &name);
