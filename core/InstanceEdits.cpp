/*
 * Changes settings and platform of instances that already exist by reading the stored file,
 * altering what was asked for and writing the whole file back. The settings functions all end in
 * writeValues, which gets the file from editableCfgPath, the place where the main instance and own
 * instances part ways. setPlatform works on the pack file and only for own instances. Checks come
 * before the backup and the backup before the write, so a refused change leaves neither a new file
 * nor an extra copy.
 */
#include "core/InstanceEdits.h"

#include "core/CfgFile.h"
#include "core/FileTree.h"
#include "core/InstanceRecord.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A copy of the file before it is rewritten; a second rewrite within the same second keeps
// the first copy.
void backUp(const QString &path)
{
    // A file that doesn't exist yet has nothing to keep. QFile::copy never overwrites, which is
    // why the first copy of a second survives.
    if (FileTree::isRegularFile(path))
        QFile::copy(path, path + u".bak-"_s + backupStamp());
}

// The components that setPlatform replaces; one with any other uid is kept.
bool isLauncherComponent(const QString &uid)
{
    return uid == "net.minecraft"_L1 || uid == "net.fabricmc.intermediary"_L1
           || uid == "net.fabricmc.fabric-loader"_L1;
}

// The settings file of an instance that writeCfgValues may change, or empty after a refusal.
QString editableCfgPath(const QString &id, const Instances::CfgValues &values, QString *error)
{
    // The main instance has no folder under instancesDir(), so it skips checkEditable, which would
    // refuse it. Only its name and icon are closed to changes.
    if (id == Instances::mainId()) {
        for (const auto &[key, value] : values) {
            if (key == "name"_L1 || key == "iconKey"_L1) {
                Instances::failWith(error,
                                    QObject::tr("Halvoran Client's name and icon are fixed."));
                return {};
            }
        }
        return Paths::defaultGameDir() + u'/' + Instances::mainSettingsFileName;
    }
    QString folder;
    if (!Instances::checkEditable(id, &folder, error))
        return {};
    return folder + u'/' + Instances::configFileName;
}

// Skip is for recordLaunch, which would otherwise leave a copy at every game start.
enum class Backup { Keep, Skip };

// Sets keys in the instance's settings file, in order: the first line of each key is replaced,
// or a new line appended; other lines stay.
bool writeValues(const QString &id, const Instances::CfgValues &values, Backup backup,
                 QString *error)
{
    const QString path = editableCfgPath(id, values, error);
    if (path.isEmpty())
        return false;
    // All names are checked before the file is read, so a bad one stops the other values of the
    // same call as well.
    for (const auto &[key, value] : values)
        if (key == "name"_L1 && !Instances::checkName(value, error))
            return false;
    QString reason;
    const std::optional<QStringList> stored = CfgFile::readLines(path, &reason);
    // A missing file is fine and is built from nothing below.
    if (!stored && FileTree::entryExists(path)) // rewriting what cannot be read would lose it
        return Instances::failWriting(error, Instances::configFileName, reason);

    QStringList lines = stored.value_or(QStringList());
    // Trailing blank lines go, so that new keys follow the last setting directly; the write adds
    // one line end back.
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        lines.append(u"[General]"_s);
    for (const auto &[key, value] : values) {
        // The "=" belongs to the prefix: without it "JoinServerOnLaunch" would also match the line
        // of "JoinServerOnLaunchAddress".
        const QString prefix = key + u'=';
        const QString line =
            prefix + (key == "name"_L1 ? Instances::cleanName(value) : CfgFile::cleanValue(value));
        // Old lines match despite leading blanks, and the new line is written without them. A key
        // given twice in values ends with its later value, since the second pass finds the line
        // the first one wrote.
        const auto match = std::find_if(lines.begin(), lines.end(), [&prefix](const QString &old) {
            return old.trimmed().startsWith(prefix);
        });
        if (match != lines.end())
            *match = line;
        else
            lines.append(line);
    }

    // Taken only now, when nothing but the write itself can still fail.
    if (backup == Backup::Keep)
        backUp(path);
    if (!CfgFile::writeText(path, lines.join(u'\n') + u'\n', &reason))
        return Instances::failWriting(error, Instances::configFileName, reason);
    return true;
}

} // namespace

QString backupStamp()
{
    return backupStamp(QDateTime::currentDateTime());
}

QString backupStamp(const QDateTime &at)
{
    // "MM" is the month and "mm" the minute. Fixed widths from year down to second make the stamps
    // sort by time as plain text.
    return at.toString(u"yyyyMMdd-HHmmss"_s);
}

namespace Instances {

bool checkEditable(const QString &id, QString *folder, QString *error)
{
    // The id becomes part of a path. Refusing separators and a leading dot keeps it to one folder
    // directly in instancesDir() and shuts out "..", as well as the dot-named work folders of
    // copies and creations.
    if (id.isEmpty() || id == mainId() || id.contains(u'/') || id.contains(u'\\')
        || id.startsWith(u'.'))
        return failWith(error, QObject::tr("This instance can't be changed here."));
    const QString path = instancesDir() + u'/' + id;
    if (folder)
        *folder = path;
    // The marker file tells an own instance from any other folder; its content isn't looked at.
    if (QFileInfo(path + u'/' + markerFileName).isFile())
        return true;
    return failWith(error, QObject::tr("Only instances in the Halvoran folder can be changed."));
}

bool writeCfgValues(const QString &id, const CfgValues &values, QString *error)
{
    return writeValues(id, values, Backup::Keep, error);
}

bool recordLaunch(const QString &id, qint64 whenMs, QString *error)
{
    return writeValues(id, {{u"lastLaunchTime"_s, QString::number(whenMs)}}, Backup::Skip, error);
}

bool setNameAndIcon(const QString &id, const QString &name, const QString &iconKey, QString *error)
{
    CfgValues values;
    // A blank name is left out rather than passed on, so the stored name stays and checkName has
    // nothing to refuse.
    if (!Instances::cleanName(name).isEmpty())
        values.append({u"name"_s, name});
    if (!iconKey.isEmpty())
        values.append({u"iconKey"_s, iconKey});
    // With nothing to set, the file isn't touched and no backup is made.
    return values.isEmpty() || writeCfgValues(id, values, error);
}

bool resetLaunchSettings(const QString &id, QString *error)
{
    // One call for all the keys means one backup and one write. Lines are set, not removed: an
    // empty string leaves the key in the file. None of the keys is a name or icon, so this works
    // for the main instance too.
    return writeCfgValues(id,
                          {{u"OverrideMemory"_s, u"false"_s},
                           {u"OverrideJavaArgs"_s, u"false"_s},
                           {u"JvmArgs"_s, QString()},
                           {u"OverrideWindow"_s, u"false"_s},
                           {u"Fullscreen"_s, u"false"_s},
                           {u"JoinServerOnLaunch"_s, u"false"_s},
                           {u"JoinServerOnLaunchAddress"_s, QString()}},
                          error);
}

bool setPlatform(const QString &id, const QString &loader, const QString &mcVersion,
                 const QString &loaderVersion, QString *error)
{
    QString folder;
    // checkEditable refuses the main instance, so its platform can't be changed here.
    if (!checkEditable(id, &folder, error) || !checkPlatform(loader, mcVersion, error))
        return false;
    const QString path = folder + u'/' + packFileName;
    QJsonObject pack = readJsonFile(path).value_or(QJsonObject());
    QJsonArray components = launcherComponents(loader, mcVersion, loaderVersion);
    // The new launcher components come first and the kept ones follow in their stored order. An
    // entry without a uid, or one that is no object, gives an empty uid and is kept.
    for (const QJsonValue &component : pack.value("components"_L1).toArray()) {
        if (!isLauncherComponent(component.toObject().value("uid"_L1).toString()))
            components.append(component);
    }
    pack.insert("components"_L1, components);
    // A stored format version is left as it is; only a pack without one gets 1.
    if (!pack.contains("formatVersion"_L1))
        pack.insert("formatVersion"_L1, 1);

    backUp(path);
    QString reason;
    if (!writeJsonFile(path, pack, Platform::FileAccess::Default, &reason))
        return failWriting(error, packFileName, reason);
    qInfo("INSTANCE_PLATFORM %s %s mc=%s loader=%s", qPrintable(id), qPrintable(loader),
          qPrintable(mcVersion), qPrintable(loaderVersion));
    return true;
}

} // namespace Instances
