#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

// Changes to the stored files of existing instances: the key=value settings of an own
// instance's "instance.cfg" or of the main instance's ".halvoran-instance.cfg", and the game
// version and loader of an own instance's "mmc-pack.json". Each rewrite first leaves a copy
// named after the file plus ".bak-" and backupStamp(), then replaces the file atomically.
// GUI thread; errors are user-facing texts. Callers refuse changes while the game runs.

// The current local time as "yyyyMMdd-HHmmss", the stamp of backup copies.
QString backupStamp();
// The same stamp for a given time.
QString backupStamp(const QDateTime &at);

namespace Instances {

using CfgValues = QList<std::pair<QString, QString>>;

// True when id names an own instance folder that may be changed. folder receives that folder
// once the id itself is acceptable, also when the call then fails.
bool checkEditable(const QString &id, QString *folder = nullptr, QString *error = nullptr);

// Sets keys in the instance's settings file, in order: the first line of each key is
// replaced, or a new line appended; other lines stay. The main instance's name and icon are
// fixed; a name must pass checkName, as a new instance's does, or nothing is written.
bool writeCfgValues(const QString &id, const CfgValues &values, QString *error = nullptr);

// Sets the name (unless blank) and the icon key (unless empty); nothing to set succeeds.
bool setNameAndIcon(const QString &id, const QString &name, const QString &iconKey,
                    QString *error = nullptr);

// Stores when a game of the instance last started (ms since the Unix epoch). No backup copy: a
// time stamp is no setting of the player's.
bool recordLaunch(const QString &id, qint64 whenMs, QString *error = nullptr);

// Switches every launch-setting override off; stored sizes and the loader override stay.
bool resetLaunchSettings(const QString &id, QString *error = nullptr);

// Replaces the launcher's components of an own instance's pack with those of loader and
// versions; components of other kinds stay after them.
bool setPlatform(const QString &id, const QString &loader, const QString &mcVersion,
                 const QString &loaderVersion, QString *error = nullptr);

} // namespace Instances
