#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class ModWorld;
class PlacedModsRecord;

// Placed-mods records byte for byte as the build before the one that told the jars it found in
// place from those it copied in wrote them. That build claimed both alike, and listed the jars it
// took aside by their bytes under an empty mod, as it did those it took out for other reasons.

// After a Play with the set that found the jar file in place, its SHA-256 sha256 (lower-case hex).
QByteArray earlierRecordClaiming(const QString &file, const QString &sha256);

// After a Play without the set that took the jar file aside by its bytes, to backup below the
// backup folder.
QByteArray earlierRecordTakingAsideByBytes(const QString &file, const QString &backup);

// Writes record as the world's placed-mods record.
void putRecord(const ModWorld &world, const QByteArray &record);

// The jars record lists to come back, each as "file (mod)", or as "file" when it names no mod.
QStringList asidesOf(const PlacedModsRecord &record);
