/*
 * Turns the two files that describe an instance folder into a record, and holds the checks and
 * text helpers used when instances are named and written. Settings come from the key=value file,
 * which is loaded once and then queried per key; game version and loader come from the JSON pack
 * file. The main instance's settings file goes through the same override code, so both kinds of
 * instance obey the same limits. The readers return no status: bad input ends as an empty, zero or
 * "unknown" field.
 */
#include "core/InstanceRecord.h"

#include "core/CfgFile.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/PortableNames.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QObject>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// One key=value file, read once for all the keys a reader looks up.
class CfgLines
{
public:
    // An unreadable file becomes an empty list of lines, so lookups go on without a separate error
    // path.
    explicit CfgLines(const QString &path)
        : m_lines(CfgFile::readLines(path).value_or(QStringList()))
    {
    }

    QString value(const QString &key) const { return CfgFile::value(m_lines, key); }
    // Only the exact lower-case text counts as on; "True" or "1" reads as off.
    bool flag(const QString &key) const { return value(key) == "true"_L1; }
    int number(const QString &key) const
    {
        return value(key).toInt(); // 0 when not a 32-bit decimal number
    }

private:
    QStringList m_lines;
};

bool inRange(int value, int lowest, int highest)
{
    return value >= lowest && value <= highest;
}

QString componentVersion(const QJsonObject &component)
{
    // The fallback applies when "version" is absent or not a string; an empty string there is
    // returned as it is.
    const QJsonValue version = component.value("version"_L1);
    if (version.isString())
        return version.toString();
    return component.value("cachedVersion"_L1).toString();
}

// Memory, window, Java arguments and server are touched only when their own switch is on, so
// otherwise the record keeps what it held.
void applyOverrides(const CfgLines &cfg, Instances::Info &record)
{
    if (cfg.flag(u"OverrideMemory"_s)) {
        record.minMemoryMb = cfg.number(u"MinMemAlloc"_s);
        record.maxMemoryMb = cfg.number(u"MaxMemAlloc"_s);
        if (!inRange(record.maxMemoryMb, 512, 65536))
            record.maxMemoryMb = 0;
        // Runs after the maximum was checked, since a dropped maximum of 0 must not count as a
        // limit. With 4096 and 2048 the minimum becomes 0 and the maximum stays; with 4096 and
        // 100000 the maximum becomes 0 and the minimum stays.
        if (record.minMemoryMb < 128
            || (record.maxMemoryMb != 0 && record.minMemoryMb > record.maxMemoryMb))
            record.minMemoryMb = 0;
    }
    if (cfg.flag(u"OverrideWindow"_s)) {
        record.windowWidth = cfg.number(u"MinecraftWinWidth"_s);
        record.windowHeight = cfg.number(u"MinecraftWinHeight"_s);
        // Width and height are dropped as a pair: 1920 by 100 gives 0 by 0, never half an
        // override.
        if (!inRange(record.windowWidth, 320, 16384) || !inRange(record.windowHeight, 240, 16384)) {
            record.windowWidth = 0;
            record.windowHeight = 0;
        }
    }
    if (cfg.flag(u"OverrideJavaArgs"_s))
        record.jvmArgs = QProcess::splitCommand(cfg.value(u"JvmArgs"_s));
    // These two have no switch, so a missing key overwrites the field with false or an empty text.
    record.fullscreen = cfg.flag(u"Fullscreen"_s);
    record.fabricLoaderOverride = cfg.value(u"FabricLoaderOverride"_s);
    if (cfg.flag(u"JoinServerOnLaunch"_s))
        record.joinServerAddress = cfg.value(u"JoinServerOnLaunchAddress"_s);
}

} // namespace

namespace Instances {

QString instancesDir()
{
    return Paths::dataDir() + u"/instances"_s;
}

void readOverrides(const QString &cfgPath, Info &record)
{
    applyOverrides(CfgLines(cfgPath), record);
}

void readFolder(const QString &folder, Info &record)
{
    const CfgLines cfg(folder + u'/' + configFileName);
    record.name = cfg.value(u"name"_s);
    if (record.name.isEmpty())
        record.name = QFileInfo(folder).fileName();
    record.lastLaunchTime = cfg.value(u"lastLaunchTime"_s).toLongLong();
    record.iconKey = cfg.value(u"iconKey"_s);
    applyOverrides(cfg, record);

    // Set before the pack is read, so the early return below leaves a valid loader name.
    record.loader = u"unknown"_s;
    const std::optional<QJsonObject> pack = readJsonFile(folder + u'/' + packFileName);
    if (!pack)
        return;
    QString kind = u"vanilla"_s;
    // Order matters when several loaders are listed: the last one decides the kind.
    for (const QJsonValue &element : pack->value("components"_L1).toArray()) {
        const QJsonObject component = element.toObject();
        const QString uid = component.value("uid"_L1).toString();
        if (uid == "net.minecraft"_L1) {
            record.mcVersion = componentVersion(component);
        } else if (uid == "net.fabricmc.fabric-loader"_L1) {
            record.loaderVersion = componentVersion(component);
            kind = u"fabric"_s;
        } else if (uid == "org.quiltmc.quilt-loader"_L1) {
            kind = u"quilt"_s;
        } else if (uid == "net.minecraftforge"_L1) {
            kind = u"forge"_s;
        } else if (uid == "net.neoforged"_L1) {
            kind = u"neoforge"_s;
        }
    }
    // Without a game version the loader stays "unknown", even if a loader component was found.
    if (!record.mcVersion.isEmpty())
        record.loader = kind;
}

QString markerTimestamp()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

bool failWriting(QString *error, const QString &fileName, const QString &reason)
{
    // Both values go into one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return failWith(error, reason.isEmpty()
                               ? QObject::tr("Couldn't write %1.").arg(fileName)
                               : QObject::tr("Couldn't write %1: %2").arg(fileName, reason));
}

QString cleanName(QString name)
{
    // Works on the by-value copy. Only characters that are both blank and refused are replaced;
    // other refused ones stay for checkName to find.
    for (QChar &character : name)
        if (character.isSpace() && PortableNames::isUnsafeCharacter(character))
            character = u' ';
    return CfgFile::cleanValue(name);
}

bool checkName(const QString &name, QString *error)
{
    // The cleaned text is not handed back, so a caller that stores the name must call cleanName
    // itself.
    const QString cleaned = cleanName(name);
    if (cleaned.isEmpty())
        return failWith(error, QObject::tr("Give the instance a name."));
    if (PortableNames::hasUnsafeCharacter(cleaned))
        return failWith(error, QObject::tr("The name holds hidden characters Halvoran can't use."));
    return true;
}

bool checkPlatform(const QString &loader, const QString &mcVersion, QString *error)
{
    if (mcVersion.isEmpty())
        return failWith(error, QObject::tr("Pick a Minecraft version."));
    // Stricter than readFolder, which also reports "quilt", "forge", "neoforge" and "unknown".
    if (loader != "fabric"_L1 && loader != "vanilla"_L1)
        return failWith(error, QObject::tr("That loader isn't supported yet."));
    return true;
}

QJsonArray launcherComponents(const QString &loader, const QString &mcVersion,
                              const QString &loaderVersion)
{
    QJsonArray components{QJsonObject{
        {"uid"_L1, u"net.minecraft"_s}, {"version"_L1, mcVersion}, {"important"_L1, true}}};
    if (loader == "fabric"_L1) {
        // Takes the game's version, not the loader's.
        components.append(QJsonObject{{"uid"_L1, u"net.fabricmc.intermediary"_s},
                                      {"version"_L1, mcVersion},
                                      {"dependencyOnly"_L1, true}});
        QJsonObject fabricLoader{{"uid"_L1, u"net.fabricmc.fabric-loader"_s}};
        // The key is left out rather than written empty, because componentVersion would accept an
        // empty string and never look at "cachedVersion".
        if (!loaderVersion.isEmpty())
            fabricLoader.insert("version"_L1, loaderVersion);
        components.append(fabricLoader);
    }
    return components;
}

} // namespace Instances
