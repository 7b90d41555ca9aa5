#pragma once

#include <QString>

// Unpacks a modpack's "overrides/" and then "client-overrides/" straight from the pack archive
// over a game folder, so client overrides win and both replace fetched files. Nothing else of
// the archive is unpacked. Every entry is written under a temporary name and renamed over its
// target, never through a link; paths follow the pack rules (PackPaths::isSafe), so a hostile
// entry is skipped. Caps on the number of entries and on the total size keep a crafted archive
// from filling the disk. Blocks: run it off the GUI thread.
namespace PackOverrides {

struct Limits {
    int maxEntries = 20000;
    qint64 maxTotalBytes = 2LL * 1024 * 1024 * 1024;
};

struct Result {
    int written = 0;
    int failed = 0; // entries that could not be unpacked or written, or passed a cap
};

Result apply(const QString &packPath, const QString &gameDir, const Limits &limits = {});

} // namespace PackOverrides
