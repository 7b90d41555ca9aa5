#pragma once

#include <QJsonArray>
#include <QString>

// Which platform the game pipeline prepares for, and whether a version profile's "rules" admit
// a library or an argument here. Stateless; safe on any thread.

// The operating-system name of the game maker's rules and natives tables ("windows" on Windows).
QString osName();

// The processor architecture: "arm64", "x86_64", "x86", or the toolkit's own text otherwise.
QString archName();

// Maps a toolkit architecture text the way archName() does.
QString archNameOf(const QString &cpuArchitecture);

// True when the rules admit the item on this machine; the last applicable rule decides.
bool rulesAllow(const QJsonArray &rules);

// Physical memory in MiB, or HALVORAN_MOCK_RAM_MB when set; 0 when unknown.
qint64 totalRamMb();
