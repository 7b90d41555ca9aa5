#include "core/LegacyImport.h"

#include "core/Accounts.h"
#include "core/CfgFile.h"
#include "core/FileTree.h"
#include "core/JsonFile.h"
#include "core/LegacyCopy.h"
#include "core/LegacyFolder.h"
#include "core/LegacyReconcile.h"
#include "core/Paths.h"
#include "core/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

constexpr int lowestCarriedMemoryMb = 1024;
constexpr int highestCarriedMemoryMb = 65536;

// The previous launcher's accounts file, as far as the import reads it.
struct OldAccount {
    QString id; // without hyphens
    QString name;
    QString refreshToken;
    QString kind;
    bool active = false;

    static OldAccount from(const QJsonObject &element)
    {
        const QJsonObject profile = element.value("profile"_L1).toObject();
        OldAccount account;
        account.id = profile.value("id"_L1).toString().remove(u'-');
        account.name = profile.value("name"_L1).toString();
        account.refreshToken =
            element.value("msa"_L1).toObject().value("refresh_token"_L1).toString();
        account.kind = element.value("type"_L1).toString();
        account.active = element.value("active"_L1).toBool();
        return account;
    }

    bool isMicrosoft() const
    {
        return kind.isEmpty() || kind.compare("MSA"_L1, Qt::CaseInsensitive) == 0;
    }
};

// Adds the old Microsoft accounts that are not stored yet (by id, in any letter case) and
// makes the old active one active here when no account is.
void importAccounts(const QString &source, LegacyImport::Result &result)
{
    const std::optional<QJsonObject> file = readJsonFile(source + u"/accounts.json"_s);
    if (!file)
        return;
    QList<Account> accounts = Accounts::load();
    QHash<QString, QString> storedIds; // lower case -> as stored
    for (const Account &account : accounts)
        storedIds.insert(account.uuid.toLower(), account.uuid);

    QString oldActiveId;
    for (const QJsonValue &element : file->value("accounts"_L1).toArray()) {
        const OldAccount old = OldAccount::from(element.toObject());
        if (old.id.isEmpty()) {
            if (!old.name.isEmpty())
                result.accountsSkipped.append(old.name);
            continue;
        }
        if (old.name.isEmpty())
            continue;
        if (!old.isMicrosoft()) {
            result.accountsSkipped.append(old.name);
            continue;
        }
        const QString key = old.id.toLower();
        if (!storedIds.contains(key)) {
            Account account;
            account.uuid = old.id;
            account.name = old.name;
            account.msRefreshToken = old.refreshToken;
            accounts.append(account);
            storedIds.insert(key, old.id);
            result.accountsAdded.append(old.name);
        }
        // The id as stored, so the active account names an existing one exactly.
        if (old.active)
            oldActiveId = storedIds.value(key);
    }
    if (!result.accountsAdded.isEmpty())
        Accounts::save(accounts);
    if (Settings::activeAccount().isEmpty() && !accounts.isEmpty())
        Settings::setActiveAccount(oldActiveId.isEmpty() ? accounts.constFirst().uuid
                                                         : oldActiveId);
}

// The old instance folders with a game folder; unlike the listing, names with a leading dot
// count too (where the file system does not hide them).
QStringList scanOldInstances(const QString &instancesDir)
{
    QStringList names;
    for (const QString &name :
         QDir(instancesDir)
             .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (!LegacyImport::gameFolderOf(instancesDir + u'/' + name).isEmpty())
            names.append(name);
    }
    return names;
}

// The player's own mods; the jars this launcher manages are installed by it anew.
void importMods(const QString &oldGameDir, const QString &gameDir, const QString &boundary,
                LegacyImport::Result &result)
{
    const QString oldMods = oldGameDir + u"/mods"_s;
    const QString mods = Paths::ensureDir(gameDir + u"/mods"_s);
    for (const QString &name : QDir(oldMods).entryList(QDir::AllEntries | QDir::NoDotAndDotDot,
                                                       QDir::Name | QDir::IgnoreCase)) {
        if (LegacyImport::isManagedJar(name) || LegacyImport::isDesktopLeftover(name))
            continue;
        const QString target = mods + u'/' + name;
        if (FileTree::entryExists(target))
            ++result.filesKeptExisting;
        else if (LegacyImport::copyEntry(oldMods + u'/' + name, target, result, boundary))
            ++result.mods;
        else
            result.errors.append(u"couldn't copy mod "_s + name);
    }
}

void importMainInstance(const QString &instancesDir, const QString &gameDir,
                        LegacyImport::Result &result)
{
    const QString oldGameDir =
        LegacyImport::gameFolderOf(instancesDir + u'/' + result.mainInstance);
    const auto leftOut = [](const QString &name) {
        // "mods" has a step of its own, which leaves out the managed jars.
        return name == "mods"_L1 || LegacyImport::isLeftAloneAtTopLevel(name);
    };
    LegacyImport::copyTree(oldGameDir, gameDir, leftOut, result, 0, instancesDir);
    LegacyImport::copyWorlds(
        oldGameDir, LegacyImport::instanceName(instancesDir, result.mainInstance), gameDir, result);
    importMods(oldGameDir, gameDir, instancesDir, result);
}

void mergeOtherInstance(const QString &instancesDir, const QString &name, const QString &gameDir,
                        LegacyImport::Result &result)
{
    result.otherInstances.append(name);
    const QString oldGameDir = LegacyImport::gameFolderOf(instancesDir + u'/' + name);
    LegacyImport::copyWorlds(oldGameDir, LegacyImport::instanceName(instancesDir, name), gameDir,
                             result);
    for (const QString &folder : {u"resourcepacks"_s, u"shaderpacks"_s, u"screenshots"_s}) {
        const QString oldFolder = oldGameDir + u'/' + folder;
        if (!QFileInfo(oldFolder).isDir())
            continue;
        const QString target = Paths::ensureDir(gameDir + u'/' + folder);
        LegacyImport::copyTree(oldFolder, target, {}, result, 1, instancesDir);
    }
}

void carryOverMemory(const QString &instancesDir, LegacyImport::Result &result)
{
    bool parsed = false;
    const int megabytes =
        readCfgValue(instancesDir + u'/' + result.mainInstance + u"/instance.cfg"_s,
                     u"MaxMemAlloc"_s)
            .toInt(&parsed, 10);
    if (!parsed || megabytes < lowestCarriedMemoryMb || megabytes > highestCarriedMemoryMb)
        return;
    Settings::setMaxMemoryMb(megabytes);
    result.memoryCarried = true;
}

QString isoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

void writeMarker(const LegacyImport::Result &result, const QDateTime &importedAt,
                 const QStringList &restored)
{
    const QJsonObject marker{
        {"version"_L1, 1},
        {"at"_L1, isoUtc(importedAt)},
        {"source"_L1, result.source},
        {"accountsAdded"_L1, QJsonArray::fromStringList(result.accountsAdded)},
        {"mainInstance"_L1, result.mainInstance},
        {"otherInstances"_L1, QJsonArray::fromStringList(result.otherInstances)},
        {"filesCopied"_L1, result.filesCopied},
        {"filesKeptExisting"_L1, result.filesKeptExisting},
        {"worlds"_L1, result.worlds},
        {"mods"_L1, result.mods},
        {"errors"_L1, QJsonArray::fromStringList(result.errors)},
        {"reconcile"_L1, 1},
        {"reconcileAt"_L1, isoUtc(QDateTime::currentDateTimeUtc())},
        {"reconcileRestored"_L1, QJsonArray::fromStringList(restored)},
    };
    writeJsonFile(LegacyImport::markerPath(), marker);
}

} // namespace

namespace LegacyImport {

QString markerPath()
{
    return Paths::dataFile(u"legacy-import.json"_s);
}

Result run(const QString &legacyDir, bool force)
{
    Result result;
    result.source =
        legacyDir.isEmpty() ? defaultSourceDir() : FileTree::absoluteCleanPath(legacyDir);
    if (!force && QFileInfo::exists(markerPath()))
        return result;
    if (!QFileInfo(result.source).isDir() || QDir(result.source) == QDir(Paths::dataDir()))
        return result;
    result.ran = true;
    const QDateTime startedAt = QDateTime::currentDateTimeUtc();
    const bool hadSettings = QFileInfo::exists(Paths::dataFile(u"settings.json"_s));

    importAccounts(result.source, result);

    const QString instancesDir = result.source + u"/instances"_s;
    const QStringList oldInstances = scanOldInstances(instancesDir);
    if (!oldInstances.isEmpty()) {
        const QString gameDir = Paths::defaultGameDir();
        // Only a listed folder is taken, so the name never leads outside the old instances.
        result.mainInstance = findMainInstance(result.source);
        if (!result.mainInstance.isEmpty())
            importMainInstance(instancesDir, gameDir, result);
        for (const QString &name : oldInstances) {
            if (name != result.mainInstance)
                mergeOtherInstance(instancesDir, name, gameDir, result);
        }
        if (!hadSettings && !result.mainInstance.isEmpty())
            carryOverMemory(instancesDir, result);
    }
    const QDateTime importedAt = QDateTime::currentDateTimeUtc();
    const QStringList restored = result.mainInstance.isEmpty()
                                     ? QStringList()
                                     : reconcileAt(result.source, result.mainInstance, startedAt);
    writeMarker(result, importedAt, restored);
    return result;
}

} // namespace LegacyImport
