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
// Writes all values to "settings.json"; a failed write is not reported.
void save();

int maxMemoryMb();
int minMemoryMb();
bool checkUpdatesOnStart();
bool consoleAutoOpen();
QString activeAccount();

void setMaxMemoryMb(int megabytes);
void setMinMemoryMb(int megabytes);
void setCheckUpdatesOnStart(bool check);
void setConsoleAutoOpen(bool open);
void setActiveAccount(const QString &playerId);

} // namespace Settings
