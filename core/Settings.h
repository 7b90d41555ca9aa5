#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The launcher-wide preferences in "settings.json" of the data folder. Loaded once per process
// (after Paths::setDataDir), kept in memory, and saved whole on every change. GUI thread only.
namespace Settings {

struct Values {
    int maxMemoryMb = 2048;
    int minMemoryMb = 512;
    bool checkUpdatesOnStart = true;
    bool consoleAutoOpen = true;
    QString activeAccount;
};

// The values a settings file yields: defaults for missing or mistyped keys, then clamped.
Values fromJson(const std::optional<QJsonObject> &file);
QJsonObject toJson(const Values &values);

void load();
// Writes all values to "settings.json". On false the old file is untouched and error, when
// given, says why; the new value stays in memory for this run.
bool save(QString *error = nullptr);

int maxMemoryMb();
int minMemoryMb();
bool checkUpdatesOnStart();
bool consoleAutoOpen();
QString activeAccount();

// Each setter saves the file and answers as save() does.
bool setMaxMemoryMb(int megabytes, QString *error = nullptr);
bool setMinMemoryMb(int megabytes, QString *error = nullptr);
// Both memory amounts in one write, so the file never holds one without the other.
bool setMemoryMb(int maxMegabytes, int minMegabytes, QString *error = nullptr);
bool setCheckUpdatesOnStart(bool check, QString *error = nullptr);
bool setConsoleAutoOpen(bool open, QString *error = nullptr);
bool setActiveAccount(const QString &playerId, QString *error = nullptr);

} // namespace Settings
