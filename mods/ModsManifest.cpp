/*
 * Turns a mod set on disk into a ModsManifest that is filled in and checked. ModsManifest::load
 * parses the set's JSON file through fromJson and refuses names that aren't portable; when the
 * file is absent or lists no usable mod, manifestFromJars builds the manifest from the jar names
 * and times instead. Both routes pass through fillManifestDefaults, so the game, loader and
 * intermediary texts are never empty after a successful load. Fields of the wrong JSON type count
 * as absent rather than failing the read. The remaining helpers find the set's paths, compare
 * releases and check digests.
 */
#include "mods/ModsManifest.h"

#include "core/PortableNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString defaultMinecraft = u"1.21.11"_s;
const QString defaultLoaderUid = u"net.fabricmc.fabric-loader"_s;
const QString defaultLoaderVersion = u"0.19.5"_s;
const QString defaultLoaderName = u"Fabric Loader"_s;
const QString defaultIntermediaryUid = u"net.fabricmc.intermediary"_s;
const QString defaultIntermediaryName = u"Intermediary Mappings"_s;

// The integer rules (here and in manifestInt32) are spelled out rather than left to
// QJsonValue's conversions, whose handling of fractions and out-of-range values has changed
// between Qt releases.

// Any number, truncated toward zero; beyond the 64-bit range it saturates.
std::optional<qint64> truncatedInt64(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Drops the fraction on both sides of zero: 12.9 gives 12 and -12.9 gives -12.
    const double number = std::trunc(value.toDouble());
    constexpr double limit = 9223372036854775808.0; // 2^63, exactly representable
    // The range is checked before the cast, since converting a double that doesn't fit is
    // undefined behaviour. 2^63 itself is one past the largest qint64, hence >= here, while -2^63
    // is exactly the smallest one and may pass the next test.
    if (number >= limit)
        return std::numeric_limits<qint64>::max();
    if (number < -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

// Nothing is converted: a number such as 1.21 gives the fallback. An empty string is still a
// string and is returned as it is, so a role of "" stays empty.
QString text(const QJsonValue &value, const QString &fallback = {})
{
    return value.isString() ? value.toString() : fallback;
}

bool flag(const QJsonValue &value, bool fallback)
{
    return value.isBool() ? value.toBool() : fallback;
}

// An array's elements as texts, a non-text element as an empty text.
QStringList texts(const QJsonValue &value)
{
    QStringList result;
    // A value that is no array reads as an empty one and gives an empty list.
    for (const QJsonValue element : value.toArray())
        result.append(text(element));
    return result;
}

ModsManifest::Mod modFromJson(const QJsonObject &entry)
{
    ModsManifest::Mod mod;
    mod.id = text(entry.value("id"_L1));
    mod.role = text(entry.value("role"_L1), u"dependency"_s);
    mod.file = text(entry.value("file"_L1));
    mod.minVersion = text(entry.value("minVersion"_L1));
    mod.sha256 = text(entry.value("sha256"_L1));
    mod.url = text(entry.value("url"_L1));
    mod.size = truncatedInt64(entry.value("size"_L1)).value_or(0);
    // The role sets the defaults of forceExact and managed, and an explicit true or false
    // overrides them. A dependency that says nothing of forceExact therefore gets false here,
    // unlike a default-constructed Mod, where it is true.
    const bool client = mod.role == "client"_L1;
    mod.forceExact = flag(entry.value("forceExact"_L1), client);
    mod.required = flag(entry.value("required"_L1), true);
    mod.managed = flag(entry.value("managed"_L1), client);
    mod.patterns = texts(entry.value("patterns"_L1));
    return mod;
}

// Orders client-jar candidates: "halvoran-0.0.0.jar" above any other "halvoran-" jar, those
// above "halvoran-client-" jars, and within one rank the newest.
QString clientJarKey(const QFileInfo &jar)
{
    const QString name = jar.fileName();
    QString rank = u"1-"_s;
    if (name.startsWith("halvoran-client-"_L1, Qt::CaseInsensitive))
        rank = u"0-"_s;
    else if (name.compare("halvoran-0.0.0.jar"_L1, Qt::CaseInsensitive) == 0)
        rank = u"2-"_s;
    // ISO times sort as text in time order, and the rank in front outweighs them:
    // "2-2024-05-01T10:00:00" beats "1-2025-05-01T10:00:00". The text stops at whole seconds, so
    // two jars of one rank written in the same second get equal keys.
    return rank + jar.lastModified().toString(Qt::ISODate);
}

} // namespace

ModsManifest ModsManifest::fromJson(const QJsonObject &root)
{
    ModsManifest manifest;
    manifest.minecraft = text(root.value("minecraft"_L1));
    const QJsonObject loader = root.value("loader"_L1).toObject();
    manifest.loaderUid = text(loader.value("uid"_L1));
    manifest.loaderVersion = text(loader.value("version"_L1));
    manifest.loaderCachedName = text(loader.value("cachedName"_L1));
    const QJsonObject intermediary = root.value("intermediary"_L1).toObject();
    manifest.intermediaryUid = text(intermediary.value("uid"_L1));
    manifest.intermediaryVersion = text(intermediary.value("version"_L1));
    manifest.intermediaryCachedName = text(intermediary.value("cachedName"_L1));
    manifest.dependencyOnly = flag(intermediary.value("dependencyOnly"_L1), true);
    const QJsonObject release = root.value("release"_L1).toObject();
    // Epochs start at 1: a missing one, 0, -3 and 2.5 all become 1. The seq below is read more
    // loosely, 7.9 counting as 7.
    manifest.epoch = std::max(1, manifestInt32(release.value("epoch"_L1)).value_or(1));
    manifest.seq = truncatedInt64(release.value("seq"_L1)).value_or(0);
    manifest.releaseId = text(release.value("id"_L1));
    manifest.removeIds = texts(root.value("removeIds"_L1));
    for (const QJsonValue entry : root.value("mods"_L1).toArray()) {
        ModsManifest::Mod mod = modFromJson(entry.toObject());
        // An entry that is no object reads as an empty one, so it has no file name and is dropped
        // here too.
        if (!mod.file.isEmpty())
            manifest.mods.append(std::move(mod));
    }
    fillManifestDefaults(manifest);
    return manifest;
}

bool ModsManifest::load(const QString &setDir, ModsManifest *out, QString *error)
{
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    const QString manifestPath = modsManifestPath(setDir);
    const QString modsDir = modSetModsDir(setDir);

    // Only an absent manifest is replaced by the jars at this point. One that exists but can't be
    // opened or parsed fails the load.
    if (!QFileInfo::exists(manifestPath)) {
        *out = manifestFromJars(modsDir);
        if (out->mods.isEmpty())
            return fail(u"No Halvoran mods-manifest.json and no bundled jars in %1"_s.arg(setDir));
        return true;
    }
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(u"Couldn't read %1"_s.arg(manifestPath));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        // A JSON array, for example, parses without an error, so errorString would have no reason
        // to give.
        const QString reason = parseError.error != QJsonParseError::NoError
                                   ? parseError.errorString()
                                   : u"not a JSON object"_s;
        return fail(u"Couldn't parse %1: %2"_s.arg(manifestPath, reason));
    }

    *out = fromJson(document.object());
    // Names are checked before a caller gets to join them to a folder, as clientBreaks does. One
    // bad name refuses the whole set.
    for (const Mod &mod : std::as_const(out->mods)) {
        if (!PortableNames::isPortable(mod.file))
            return fail(u"Unsafe mod file name \"%1\" in %2"_s.arg(mod.file, manifestPath));
    }
    // With no mod listed, the jars replace the whole manifest, so its versions, release and
    // removeIds are not kept.
    if (!out->mods.isEmpty())
        return true;
    *out = manifestFromJars(modsDir);
    if (out->mods.isEmpty())
        return fail(u"Halvoran mods manifest in %1 lists no mods."_s.arg(manifestPath));
    return true;
}

bool ModsManifest::managesId(const QString &id) const
{
    return std::any_of(mods.cbegin(), mods.cend(), [&id](const Mod &mod) {
        return mod.managed && mod.id.compare(id, Qt::CaseInsensitive) == 0;
    });
}

QString modsManifestPath(const QString &setDir)
{
    return QDir(setDir).filePath(u"mods-manifest.json"_s);
}

QString modSetModsDir(const QString &setDir)
{
    // An empty QDir path means the current folder, whose own "mods" could otherwise be taken for
    // the set's.
    if (setDir.isEmpty())
        return {};
    const QDir set(setDir);
    const QString instanceMods = set.filePath(u"instance/minecraft/mods"_s);
    if (QFileInfo(instanceMods).isDir())
        return instanceMods;
    const QString mods = set.filePath(u"mods"_s);
    return QFileInfo(mods).isDir() ? mods : instanceMods;
}

ModsManifest manifestFromJars(const QString &modsDir)
{
    ModsManifest manifest;
    // Filled in first, so a missing or empty folder still yields the built-in versions, with no
    // mods.
    fillManifestDefaults(manifest);
    const QDir folder(modsDir);
    if (modsDir.isEmpty() || !folder.exists())
        return manifest;

    std::optional<QFileInfo> fabricApi;
    std::optional<QFileInfo> client;
    QString clientKey;
    const QFileInfoList jars = folder.entryInfoList({u"*.jar"_s}, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &jar : jars) {
        const QString name = jar.fileName();
        if (name.startsWith("._"_L1))
            continue;
        if (name.startsWith("fabric-api"_L1, Qt::CaseInsensitive)) {
            if (!fabricApi || jar.lastModified() > fabricApi->lastModified())
                fabricApi = jar;
        } else if (name.startsWith("halvoran-"_L1, Qt::CaseInsensitive)) {
            const QString key = clientJarKey(jar);
            // The strict comparison keeps the jar met first when keys are equal, and the listing
            // is unsorted.
            if (!client || key > clientKey) {
                client = jar;
                clientKey = key;
            }
        }
    }

    // Digest, URL and size stay empty, as only the name and time were looked at. forceExact keeps
    // its default of true for the client jar.
    if (client) {
        ModsManifest::Mod mod;
        mod.id = u"halvoran"_s;
        mod.role = u"client"_s;
        mod.file = client->fileName();
        mod.patterns = {u"halvoran-client-*.jar"_s, u"halvoran-*.jar"_s};
        mod.managed = true;
        manifest.mods.append(mod);
    }
    if (fabricApi) {
        ModsManifest::Mod mod;
        mod.id = u"fabric-api"_s;
        mod.role = u"dependency"_s;
        mod.file = fabricApi->fileName();
        mod.patterns = {u"fabric-api-*.jar"_s};
        mod.minVersion = u"0.141.6"_s;
        mod.forceExact = false;
        manifest.mods.append(mod);
    }
    return manifest;
}

void fillManifestDefaults(ModsManifest &manifest)
{
    const auto fill = [](QString &field, const QString &value) {
        if (field.isEmpty())
            field = value;
    };
    fill(manifest.minecraft, defaultMinecraft);
    fill(manifest.loaderUid, defaultLoaderUid);
    fill(manifest.loaderVersion, defaultLoaderVersion);
    fill(manifest.loaderCachedName, defaultLoaderName);
    fill(manifest.intermediaryUid, defaultIntermediaryUid);
    // Must follow the minecraft line, whose result it copies: a manifest naming only game "1.21.4"
    // gets intermediary "1.21.4", and one naming neither gets "1.21.11" for both.
    fill(manifest.intermediaryVersion, manifest.minecraft);
    fill(manifest.intermediaryCachedName, defaultIntermediaryName);
}

std::optional<int> manifestInt32(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Both int limits are exact as doubles, so the bounds are precise: 3.0 gives 3, while 3.5 and
    // 2147483648 give nothing.
    if (std::trunc(number) != number || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// The epoch outranks any seq: epoch 2 with seq 1 is newer than epoch 1 with seq 900. releaseId
// plays no part, so 0 doesn't mean the ids match.
int compareModRelease(const ModsManifest &a, const ModsManifest &b)
{
    if (a.epoch != b.epoch)
        return a.epoch < b.epoch ? -1 : 1;
    if (a.seq != b.seq)
        return a.seq < b.seq ? -1 : 1;
    return 0;
}

bool isSha256Hex(const QString &text)
{
    // \A and \z rather than ^ and $, which would also take a digest ending in a line break.
    static const QRegularExpression hex(u"\\A[0-9a-fA-F]{64}\\z"_s);
    return hex.match(text).hasMatch();
}
