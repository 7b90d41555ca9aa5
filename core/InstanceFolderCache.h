#pragma once

#include "core/InstanceRecord.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a listing reads of one instance folder, kept between listings: reading hundreds of
// folders anew at every refresh of the instance views holds the GUI thread too long. A folder
// is read again when it, its marker, its "instance.cfg" or its "mmc-pack.json" changed size or
// time, and every time while one of them is younger than a few seconds, since a change within
// the same clock tick would keep both. Safe on any thread.
namespace InstanceFolderCache {

struct Folder {
    std::optional<QJsonObject> marker; // the own instance's marker; nothing in an old folder
    QString gameDir;                   // "minecraft" or ".minecraft" inside; empty when neither
    Instances::Info record;            // what readFolder gives for the folder
};

Folder read(const QString &folder);

// read for every folder, in the same order. A large listing is read on a few threads at once:
// most of its time is spent waiting for the file system.
QList<Folder> readAll(const QStringList &folders);

} // namespace InstanceFolderCache
