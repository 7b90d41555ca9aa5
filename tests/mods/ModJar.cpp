/*
 * Builds a mod's metadata and jar in memory; equal arguments give equal payload bytes.
 */
#include "ModJar.h"

#include "ZipBuilder.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

QByteArray modJson(const QString &id, const QString &version, const QJsonObject &extra)
{
    QJsonObject metadata = extra;
    // Inserted over the copy of extra, so these three win over members of the same name there.
    metadata.insert("schemaVersion"_L1, 1);
    metadata.insert("id"_L1, id);
    metadata.insert("version"_L1, version);
    return QJsonDocument(metadata).toJson();
}

QByteArray modJar(const QByteArray &metadata, qsizetype payloadSize, quint32 seed)
{
    QByteArray payload(payloadSize, Qt::Uninitialized);
    // Unsigned arithmetic wraps by definition, so the bytes are the same on every platform.
    quint32 state = seed * 2654435761u + 1;
    for (char &byte : payload) {
        state = state * 1664525u + 1013904223u; // bytes that do not compress, like packed classes
        byte = char(state >> 24);
    }
    return ZipBuilder()
        .addDeflated("fabric.mod.json", metadata)
        .addStored("net/example/Mod.class", payload)
        .build();
}
