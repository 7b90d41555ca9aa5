/*
 * Supplies fixed record texts for tests to plant in a world's game folder, and turns a loaded
 * record's asides into plain strings to compare.
 */
#include "PlacedRecords.h"

#include "ModWorld.h"
#include "mods/PlacedModsRecord.h"

using namespace Qt::StringLiterals;

QByteArray earlierRecordClaiming(const QString &file, const QString &sha256)
{
    // Both values are filled in by one arg() call, so a "%2" inside the file name is not itself
    // replaced.
    return uR"({
    "aside": [
    ],
    "placed": [
        {
            "file": "%1",
            "sha256": "%2"
        }
    ]
}
)"_s.arg(file, sha256)
        .toUtf8();
}

QByteArray earlierRecordTakingAsideByBytes(const QString &file, const QString &backup)
{
    // The text names backup before file, so the arguments are passed in the reverse of the
    // parameter order.
    return uR"({
    "aside": [
        {
            "backup": "%1",
            "file": "%2",
            "mod": ""
        }
    ],
    "placed": [
    ]
}
)"_s.arg(backup, file)
        .toUtf8();
}

void putRecord(const ModWorld &world, const QByteArray &record)
{
    world.put(world.path(u"game"_s), u".halvoran-placed-mods.json"_s, record);
}

QStringList asidesOf(const PlacedModsRecord &record)
{
    QStringList listed;
    const QList<PlacedModsRecord::Aside> asides = record.asides();
    for (const PlacedModsRecord::Aside &aside : asides)
        listed.append(aside.forMod ? u"%1 (%2)"_s.arg(aside.file, *aside.forMod) : aside.file);
    return listed;
}
