#pragma once

#include "content/ContentMetaCache.h"
#include "content/ContentMetaLookup.h"
#include "content/ContentUpdate.h"
#include "content/FileHashCache.h"
#include "content/InstalledIndex.h"
#include "content/ModrinthService.h"
#include "content/TrashMoves.h"

class QNetworkAccessManager;

// What the content pages share for the life of the main window: the Modrinth service, the file
// hashes, Modrinth's facts per file, the browse target's installed index, and the lookups,
// updates and moves into the trash under way, which outlive the page that started them. Owned by
// the window; GUI thread.
struct ContentServices {
    ContentServices(QNetworkAccessManager *network, RetryNoticeHook notices)
        : modrinth(network, std::move(notices))
        , update(network, trash)
    {
    }

    ModrinthService modrinth;
    FileHashCache hashes;
    ContentMetaCache meta;
    InstalledIndex installed;
    ContentMetaLookup lookup{modrinth, meta};
    TrashMoves trash;
    ContentUpdate update;
};
