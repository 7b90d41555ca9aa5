#include "core/LegacyImport.h"

#include "core/Accounts.h"
#include "core/CfgFile.h"
#include "core/FileTree.h"
#include "core/JsonFile.h"
#include "core/LegacyCopy.h"
#include "core/LegacyFolder.h"
#include "core/LegacyReconcile.h"
#include "core/Paths.h"
#include "core/PlayerUuid.h"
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
    QString id; // as the file holds it
    QString name;
    QString refreshToken;
    QString kind;
    bool active = false;

    static OldAccount from(const QJsonObject &element)
    {
        const QJsonObject profile = element.value("profile"_L1).toObject();
        OldAccount account;
        account.id = profile.value("id"_L1).toString();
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
    QHash<QString, QString> storedIds; // compact lower case -> as stored
    for (const Account &account : accounts) {
        const QString compact = compactPlayerUuid(account.uuid);
        storedIds.insert(compact.isEmpty() ? account.uuid.toLower() : compact, account.uuid);
    }

    QString oldActiveId;
    for (const QJsonValue &element : file->value("accounts"_L1).toArray()) {
        const OldAccount old = OldAccount::from(element.toObject());
        if (old.name.isEmpty())
            continue;
        if (old.id.isEmpty() || !old.isMicrosoft()) {
            result.accountsSkipped.append(old.name);
            continue;
        }
        // The id names the account's files later on (the skin cache); only a uuid may do that.
        const QString key = compactPlayerUuid(old.id);
        if (key.isEmpty()) {
            result.accountsSkipped.append(old.name + u" (not a player id)"_s);
            continue;
        }
        if (!storedIds.contains(key)) {
            Account account;
            account.uuid = QString(old.id).remove(u'-').trimmed(); // letter case kept
            account.name = old.name;
            account.msRefreshToken = old.refreshToken;
            accounts.append(account);
            storedIds.insert(key, account.uuid);
            result.accountsAdded.append(old.name);
        }
        // The id as stored, so the active account names an existing one exactly.
        if (old.active)
            oldActiveId = storedIds.value(key);
    }
    QString error;
    if (!result.accountsAdded.isEmpty() && !Accounts::save(accounts, &error)) {
        // Nothing was added, so no account of the old folder may become the active one.
        result.errors.append(u"couldn't save the accounts ["_s + result.accountsAdded.join(u", "_s)
                             + u"] in accounts.json: "_s + error);
        result.accountsAdded.clear();
        return;
    }
    if (Settings::activeAccount().isEmpty() && !accounts.isEmpty()
        && !Settings::setActiveAccount(
            oldActiveId.isEmpty() ? accounts.constFirst().uuid : oldActiveId, &error))
        result.errors.append(u"couldn't save the active account in settings.json: "_s + error);
}

// Every copy reads inside root, the canonical old folder, whatever its links say.
void importMainInstance(const QString &instancesDir, const QString &root, const QString &gameDir,
                        LegacyImport::Result &result)
{
    const QString oldGameDir =
        LegacyImport::gameFolderOf(instancesDir + u'/' + result.mainInstance);
    const auto leftOut = [](const QString &name) {
        // "mods" has a step of its own, which leaves out the managed jars.
        return name == "mods"_L1 || LegacyImport::isLeftAloneAtTopLevel(name);
    };
    LegacyImport::copyTree(oldGameDir, gameDir, leftOut, result, 0, root);
    LegacyImport::copyWorlds(oldGameDir,
                             LegacyImport::instanceName(instancesDir, result.mainInstance), gameDir,
                             result, root);
    LegacyImport::copyOwnMods(oldGameDir, gameDir, result, root);
}

void mergeOtherInstance(const QString &instancesDir, const QString &root, const QString &name,
                        const QString &gameDir, LegacyImport::Result &result)
{
    result.otherInstances.append(name);
    const QString oldGameDir = LegacyImport::gameFolderOf(instancesDir + u'/' + name);
    LegacyImport::copyWorlds(oldGameDir, LegacyImport::instanceName(instancesDir, name), gameDir,
                             result, root);
    for (const QString &folder : {u"resourcepacks"_s, u"shaderpacks"_s, u"screenshots"_s}) {
        const QString oldFolder = oldGameDir + u'/' + folder;
        if (!QFileInfo(oldFolder).isDir())
            continue;
        const QString target = Paths::ensureDir(gameDir + u'/' + folder);
        LegacyImport::copyTree(oldFolder, target, {}, result, 1, root);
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
    QString error;
    if (!Settings::setMaxMemoryMb(megabytes, &error)) {
        result.errors.append(u"couldn't save the memory setting in settings.json: "_s + error);
        return;
    }
    result.memoryCarried = true;
}

QString isoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// A marker that cannot be written lets the import run again next time; that is said.
void writeMarker(LegacyImport::Result &result, const QDateTime &importedAt,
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
    QString error;
    if (!writeJsonFile(LegacyImport::markerPath(), marker, Platform::FileAccess::Default, &error))
        result.errors.append(u"couldn't record the import: "_s + error);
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
    // Unlike the listing, names with a leading dot count too (where they are not hidden).
    const QStringList oldInstances = instanceFolders(result.source, true);
    if (!oldInstances.isEmpty()) {
        const QString gameDir = Paths::defaultGameDir();
        // Taken once, so a link changed while the import runs cannot widen it.
        const QString root = QFileInfo(result.source).canonicalFilePath();
        // Only a listed folder is taken, so the name never leads outside the old instances.
        result.mainInstance = findMainInstance(result.source);
        if (!result.mainInstance.isEmpty())
            importMainInstance(instancesDir, root, gameDir, result);
        for (const QString &name : oldInstances) {
            if (name != result.mainInstance)
                mergeOtherInstance(instancesDir, root, name, gameDir, result);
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
