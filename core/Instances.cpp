#include "core/Instances.h"

#include "core/CfgFile.h"
#include "core/FileTree.h"
#include "core/InstanceFolderCache.h"
#include "core/JsonFile.h"
#include "core/LegacyFolder.h"
#include "core/LegacyImport.h"
#include "core/Paths.h"
#include "core/PortableNames.h"

#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

QString legacyDirOverride;

// Old folders that own instances were copied from, by path and by folder name.
struct CopiedSources {
    QSet<QString> paths;
    QSet<QString> names;

    bool contains(const QString &oldFolder, const QString &name) const
    {
        return paths.contains(Instances::normalizedPath(oldFolder)) || names.contains(name);
    }
};

QString lastPathElement(const QString &path)
{
    return QFileInfo(QDir::cleanPath(QString(path).replace(u'\\', u'/'))).fileName();
}

Instances::Info mainRecord()
{
    Instances::Info record;
    record.id = Instances::mainId();
    record.name = QObject::tr("Halvoran Client");
    record.isMain = true;
    record.iconKey = u"moon"_s;
    record.loader = u"fabric"_s;
    record.folder = Paths::defaultGameDir();
    record.gameDir = record.folder;
    Instances::readOverrides(record.folder + u'/' + Instances::mainSettingsFileName, record);
    record.lastLaunchTime =
        readCfgValue(record.folder + u'/' + Instances::mainSettingsFileName, u"lastLaunchTime"_s)
            .toLongLong();
    return record;
}

// A folder of the instances folder that can hold an own instance.
bool isOwnInstanceName(const QString &name)
{
    return !name.startsWith(u'.') && name != Instances::mainId();
}

// The own instance in folder, named name, from what was read of it; nothing when the folder
// holds none.
std::optional<Instances::Info> ownRecord(const QString &name, const QString &folder,
                                         const InstanceFolderCache::Folder &read)
{
    if (!read.marker || read.gameDir.isEmpty())
        return {};
    Instances::Info record = read.record;
    record.id = name;
    record.folder = folder;
    record.gameDir = read.gameDir;
    record.source = read.marker->value("source"_L1).toString();
    return record;
}

QList<Instances::Info> ownInstances(CopiedSources &copied)
{
    const QString root = Instances::instancesDir();
    QStringList names;
    QStringList folders;
    for (const QString &name :
         QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!isOwnInstanceName(name))
            continue;
        names.append(name);
        folders.append(root + u'/' + name);
    }
    const QList<InstanceFolderCache::Folder> reads = InstanceFolderCache::readAll(folders);
    QList<Instances::Info> own;
    for (qsizetype i = 0; i < names.size(); ++i) {
        std::optional<Instances::Info> record = ownRecord(names[i], folders[i], reads[i]);
        if (!record)
            continue;
        copied.paths.insert(Instances::normalizedPath(record->source));
        const QString sourceId = reads[i].marker->value("sourceId"_L1).toString();
        copied.names.insert(sourceId.isEmpty() ? lastPathElement(record->source) : sourceId);
        own.append(std::move(*record));
    }
    return own;
}

// The record list() holds first for id when that is the main instance or an own one, read from
// that folder alone; nothing for any other id.
std::optional<Instances::Info> mainOrOwnRecord(const QString &id)
{
    if (id == Instances::mainId())
        return mainRecord();
    if (id.isEmpty() || !isOwnInstanceName(id) || id.contains(u'/') || id.contains(u'\\'))
        return {};
    const QString folder = Instances::instancesDir() + u'/' + id;
    // The listing knows a folder by the name it is stored under: where the file system ignores
    // case or trailing dots, another spelling of the id is not that folder's id.
    if (QFileInfo(QFileInfo(folder).canonicalFilePath()).fileName() != id)
        return {};
    return ownRecord(id, folder, InstanceFolderCache::read(folder));
}

// The old main instance is imported into the main instance, so it is never offered again; after
// an import with errors it stays on offer, since its copy may lack worlds or mods.
QString oldMainInstance(const QString &legacyDir)
{
    const std::optional<QJsonObject> import = readJsonFile(LegacyImport::markerPath());
    if (import
        && Instances::normalizedPath(import->value("source"_L1).toString())
               == Instances::normalizedPath(FileTree::absoluteCleanPath(legacyDir))) {
        if (!import->value("errors"_L1).toArray().isEmpty())
            return {};
        const QString name = import->value("mainInstance"_L1).toString();
        if (!name.isEmpty())
            return name;
    }
    return LegacyImport::findMainInstance(legacyDir);
}

// Ids compared as the folders they name on a case-insensitive file system.
class TakenIds
{
public:
    bool contains(const QString &id) const { return m_ids.contains(id.toLower()); }
    void insert(const QString &id) { m_ids.insert(id.toLower()); }

private:
    QSet<QString> m_ids;
};

// The id of an old instance: its folder name made safe, kept apart from the main instance, from
// work folders and from the ids already taken, so that a lookup by id never finds another
// instance. The same folders give the same ids at every start.
QString pendingId(const QString &oldName, const TakenIds &taken)
{
    QString id = PortableNames::withoutForbiddenCharacters(oldName);
    if (id.isEmpty() || id.startsWith(u'.')
        || id.compare(Instances::mainId(), Qt::CaseInsensitive) == 0 || taken.contains(id))
        id = u"legacy-"_s + id;
    const QString base = id;
    for (int suffix = 2; taken.contains(id); ++suffix)
        id = base + u'-' + QString::number(suffix);
    return id;
}

QList<Instances::Info> pendingInstances(const QString &legacyDir, const CopiedSources &copied,
                                        TakenIds taken)
{
    if (!QFileInfo(legacyDir).isDir() || QDir(legacyDir) == QDir(Paths::dataDir()))
        return {};
    const QString mainName = oldMainInstance(legacyDir);
    QStringList names;
    QStringList oldFolders;
    for (const QString &name : LegacyImport::listOldInstances(legacyDir)) {
        const QString oldFolder = QDir::cleanPath(legacyDir + u"/instances/"_s + name);
        if (name != mainName && !copied.contains(oldFolder, name)) {
            names.append(name);
            oldFolders.append(oldFolder);
        }
    }
    const QList<InstanceFolderCache::Folder> reads = InstanceFolderCache::readAll(oldFolders);
    QList<Instances::Info> pending;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const InstanceFolderCache::Folder &read = reads[i];
        Instances::Info record = read.record;
        record.id = pendingId(names[i], taken);
        taken.insert(record.id);
        record.source = oldFolders[i];
        record.pending = true;
        record.folder = Instances::instancesDir() + u'/' + record.id;
        record.gameDir = record.folder + u'/' + QFileInfo(read.gameDir).fileName();
        pending.append(record);
    }
    return pending;
}

// The id in "instances.json", unchecked; the main id when there is none.
QString storedSelection()
{
    const std::optional<QJsonObject> file = readJsonFile(Paths::dataFile(u"instances.json"_s));
    const QString id = file ? file->value("selected"_L1).toString() : QString();
    return id.isEmpty() ? Instances::mainId() : id;
}

QString upperFirst(const QString &text)
{
    return text.isEmpty() ? text : text.front().toUpper() + text.mid(1);
}

} // namespace

namespace Instances {

QString mainId()
{
    return u"halvoran"_s;
}

QList<Info> list(const QString &legacyDir)
{
    QList<Info> records{mainRecord()};
    CopiedSources copied;
    QList<Info> own = ownInstances(copied);
    const QString oldFolder = legacyDir.isEmpty() ? Instances::legacyDir() : legacyDir;
    TakenIds ownIds;
    for (const Info &record : std::as_const(own))
        ownIds.insert(record.id);
    QList<Info> pending = pendingInstances(oldFolder, copied, ownIds);
    sortForMenu(own.begin(), own.end());
    sortForMenu(pending.begin(), pending.end());
    return records + own + pending;
}

const Info *findIn(const QList<Info> &listed, const QString &id)
{
    const auto found = std::find_if(listed.cbegin(), listed.cend(),
                                    [&id](const Info &record) { return record.id == id; });
    return found == listed.cend() ? nullptr : &*found;
}

bool find(const QString &id, Info *out, const QString &legacyDir)
{
    // The main instance and the own ones come before every pending instance in the listing, so
    // their folder alone answers for them; a pick in the window then reads one folder, not all.
    std::optional<Info> found = mainOrOwnRecord(id);
    if (!found) {
        const QList<Info> records = list(legacyDir);
        if (const Info *listed = findIn(records, id))
            found = *listed;
    }
    if (found && out)
        *out = *found;
    return found.has_value();
}

QString selected()
{
    const QString id = storedSelection();
    return id == mainId() || !find(id) ? mainId() : id;
}

QString selectedIn(const QList<Info> &listed)
{
    const QString id = storedSelection();
    return findIn(listed, id) ? id : mainId();
}

bool setSelected(const QString &id, QString *error)
{
    const QString path = Paths::dataFile(u"instances.json"_s);
    QJsonObject file = readJsonFile(path).value_or(QJsonObject());
    const QString wanted = id.isEmpty() ? mainId() : id;
    if (file.value("selected"_L1) == wanted)
        return true;
    file.insert("selected"_L1, wanted);
    // Written without waiting for the disk: the wait, up to tens of milliseconds, fell on every
    // pick in the window, and a file a power cut took reads as no selection (the main instance).
    return Platform::writeCacheFileAtomically(
        path, QJsonDocument(file).toJson(QJsonDocument::Indented), error);
}

QString displayVersion(const Info &record)
{
    if (record.isMain) {
        return record.mcVersion.isEmpty()
                   ? QObject::tr("Halvoran · Fabric")
                   : QObject::tr("Halvoran · Fabric %1").arg(record.mcVersion);
    }
    if (record.loader == "fabric"_L1) {
        return record.loaderVersion.isEmpty()
                   ? QObject::tr("Fabric · %1").arg(record.mcVersion)
                   : QObject::tr("Fabric %1 · %2").arg(record.loaderVersion, record.mcVersion);
    }
    if (record.loader == "vanilla"_L1)
        return QObject::tr("Vanilla %1").arg(record.mcVersion);
    if (record.loader == "unknown"_L1)
        return QObject::tr("Unknown version");
    const QString loaderName =
        record.loader == "neoforge"_L1 ? u"NeoForge"_s : upperFirst(record.loader);
    return QObject::tr("%1 %2 · not supported yet").arg(loaderName, record.mcVersion);
}

void setLegacyDir(const QString &path)
{
    legacyDirOverride = path.isEmpty() ? QString() : FileTree::absoluteCleanPath(path);
}

QString legacyDir()
{
    return legacyDirOverride.isEmpty() ? LegacyImport::defaultSourceDir() : legacyDirOverride;
}

QString normalizedPath(const QString &path)
{
    // Backslashes count as separators on every host: the stored paths come from Windows.
    return QDir::cleanPath(QString(path).replace(u'\\', u'/')).toLower();
}

void sortForMenu(QList<Info>::iterator begin, QList<Info>::iterator end)
{
    std::sort(begin, end, [](const Info &a, const Info &b) {
        if (a.lastLaunchTime != b.lastLaunchTime)
            return a.lastLaunchTime > b.lastLaunchTime;
        return a.name < b.name;
    });
}

} // namespace Instances
