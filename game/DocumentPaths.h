#pragma once

#include <QString>

#include <optional>

// Checks on names and paths that downloaded documents give to files of the data folder (version
// ids, library and runtime file paths, Maven coordinates, asset hashes, index and component
// names). A name or path from outside is used only when it cannot lead out of its folder on any
// platform: "/" and "\" separate everywhere. Safe on any thread.

// Single names (version ids, component names, asset hashes) are held to
// PortableNames::isPortable.

// The path with "/" separators and without empty or "." segments, when it stays inside the
// folder it is relative to: not absolute, every other segment a portable name
// (PortableNames::isPortable), at least one segment. Otherwise nothing.
std::optional<QString> containedRelativePath(const QString &path);
