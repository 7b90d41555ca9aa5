#pragma once

#include <QList>
#include <QString>

// One content file or folder of an instance, as a scan found it.
struct ContentEntry {
    QString path;  // absolute, as on disk, with its ".disabled" suffix if any
    QString world; // the world folder's name for data packs, else empty
    bool enabled = true;
    bool isFolder = false;
    qint64 size = 0;       // 0 for a folder
    qint64 modifiedMs = 0; // since the epoch; 0 for a folder

    bool operator==(const ContentEntry &) const = default;
};

using ContentEntries = QList<ContentEntry>;
