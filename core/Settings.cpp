/*
 * Keeps one set of preferences in memory for the whole process and mirrors it to a JSON file.
 * Getters and setters first call load(), which reads the file once. A setter then changes the
 * shared values and writes the whole set back through save(). Low memory amounts are raised to the
 * same lower bounds whether they come from the file or from a setter.
 */
#include "core/Settings.h"

#include "core/JsonFile.h"
#include "core/Paths.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int lowestMaxMemoryMb = 512;
constexpr int lowestMinMemoryMb = 256;

bool loaded = false;
Settings::Values current;

// A JSON number that is a whole 32-bit integer, else the fallback.
int wholeInt(const QJsonValue &value, int fallback)
{
    if (!value.isDouble())
        return fallback;
    const double number = value.toDouble();
    // The range test has to come before the cast, because converting a double that does not fit an
    // int is undefined. 2048.0 passes; 2048.5 and 3e9 give the fallback.
    if (number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(number);
}

bool boolean(const QJsonValue &value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

} // namespace

namespace Settings {

Values fromJson(const std::optional<QJsonObject> &file)
{
    Values values;
    if (file) {
        values.maxMemoryMb = wholeInt(file->value("maxMemoryMb"_L1), values.maxMemoryMb);
        values.minMemoryMb = wholeInt(file->value("minMemoryMb"_L1), values.minMemoryMb);
        values.checkUpdatesOnStart =
            boolean(file->value("checkUpdatesOnStart"_L1), values.checkUpdatesOnStart);
        values.consoleAutoOpen = boolean(file->value("consoleAutoOpen"_L1), values.consoleAutoOpen);
        const QJsonValue account = file->value("activeAccount"_L1);
        if (account.isString())
            values.activeAccount = account.toString();
    }
    // The maximum is settled first because the minimum is measured against it. A maximum of 1024
    // with a minimum of 2048 turns the minimum into 512. As the maximum is at least 512 by then,
    // its half cannot fall below 256.
    if (values.maxMemoryMb < lowestMaxMemoryMb)
        values.maxMemoryMb = lowestMaxMemoryMb;
    if (values.minMemoryMb < lowestMinMemoryMb)
        values.minMemoryMb = lowestMinMemoryMb;
    else if (values.minMemoryMb > values.maxMemoryMb)
        values.minMemoryMb = values.maxMemoryMb / 2;
    return values;
}

QJsonObject toJson(const Values &values)
{
    return QJsonObject{
        {"maxMemoryMb"_L1, values.maxMemoryMb},
        {"minMemoryMb"_L1, values.minMemoryMb},
        {"checkUpdatesOnStart"_L1, values.checkUpdatesOnStart},
        {"consoleAutoOpen"_L1, values.consoleAutoOpen},
        {"activeAccount"_L1, values.activeAccount},
    };
}

void load()
{
    if (loaded)
        return;
    // Set whatever the read brings, so a file that yields no object leaves the defaults in place
    // and is not tried again.
    loaded = true;
    current = fromJson(readJsonFile(Paths::dataFile(u"settings.json"_s)));
}

// Writes current as it stands, without loading first. The setters call load() before changing a
// field; otherwise defaults would replace the other values in the file.
bool save(QString *error)
{
    return writeJsonFile(Paths::dataFile(u"settings.json"_s), toJson(current),
                         Platform::FileAccess::Default, error);
}

int maxMemoryMb()
{
    load();
    return current.maxMemoryMb;
}

int minMemoryMb()
{
    load();
    return current.minMemoryMb;
}

bool checkUpdatesOnStart()
{
    load();
    return current.checkUpdatesOnStart;
}

bool consoleAutoOpen()
{
    load();
    return current.consoleAutoOpen;
}

QString activeAccount()
{
    load();
    return current.activeAccount;
}

bool setMaxMemoryMb(int megabytes, QString *error)
{
    load();
    current.maxMemoryMb = std::max(megabytes, lowestMaxMemoryMb);
    return save(error);
}

bool setMinMemoryMb(int megabytes, QString *error)
{
    load();
    current.minMemoryMb = std::max(megabytes, lowestMinMemoryMb);
    return save(error);
}

bool setMemoryMb(int maxMegabytes, int minMegabytes, QString *error)
{
    load();
    current.maxMemoryMb = std::max(maxMegabytes, lowestMaxMemoryMb);
    current.minMemoryMb = std::max(minMegabytes, lowestMinMemoryMb);
    return save(error);
}

bool setCheckUpdatesOnStart(bool check, QString *error)
{
    load();
    current.checkUpdatesOnStart = check;
    return save(error);
}

bool setConsoleAutoOpen(bool open, QString *error)
{
    load();
    current.consoleAutoOpen = open;
    return save(error);
}

bool setActiveAccount(const QString &playerId, QString *error)
{
    load();
    current.activeAccount = playerId;
    return save(error);
}

} // namespace Settings
