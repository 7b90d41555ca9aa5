/*
 * Builds the folder a local server offers for an install: copied fixtures, filler files with the
 * sizes the version file lists, and generated assets under an index rewritten to match them. The
 * steps run in that order in one chain that stops at the first failure, so later steps can replace
 * what the fixtures brought. Asset objects come from a cache outside the folder and are linked in
 * where possible, which spares a second copy.
 */
#include "ServedInstall.h"

#include "../download/AssetSet.h"
#include "ZipBuilder.h"
#include "core/JsonFile.h"
#include "platform/Platform.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <filesystem>

using namespace Qt::StringLiterals;

namespace {

// Repeatable bytes that do not compress, seeded by the file's place.
QByteArray generatedBytes(const QString &seedText, qint64 size)
{
    // Left uninitialized, so the two steps below must cover every byte. For size 10, words is 2:
    // fillRange writes bytes 0 to 7 and the loop writes 8 and 9.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(qHash(seedText));
    const qint64 words = size / qint64(sizeof(quint32));
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), words);
    for (qint64 i = words * qint64(sizeof(quint32)); i < size; ++i)
        bytes[i] = char(generator.generate());
    return bytes;
}

// A ZIP archive of exactly size bytes holding one stored native library, or plain generated
// bytes when the size leaves no room for the archive's records.
QByteArray nativeJarBytes(const QString &path, qint64 size)
{
    // The entry is named after the jar: libfoo.jar holds libfoo.so. That name is 9 bytes, so the
    // overhead is 98 + 18 = 116, and a size of 1000 leaves 884 bytes for the library.
    const QByteArray entry = QFileInfo(path).completeBaseName().toUtf8() + ".so";
    // Local header and central record each carry the name; the end record is fixed.
    const qint64 overhead = 30 + 46 + 22 + 2 * entry.size();
    if (size <= overhead)
        return generatedBytes(path, size);
    // Stored, not deflated, so the payload takes exactly its own length and the archive comes out
    // at size.
    return ZipBuilder().addStored(entry, generatedBytes(path, size - overhead)).build();
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QDir().mkpath(QFileInfo(path).path());
    return Platform::writeFileAtomically(path, bytes, Platform::FileAccess::Default, error);
}

bool copyTree(const QString &from, const QString &to, QString *error)
{
    // Lists files only, hidden ones included; folders are made from the files' paths, so an empty
    // folder is not carried over.
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy refuses to overwrite, so an existing target has to go first.
        QFile::remove(target);
        if (!QFile::copy(source, target)) {
            *error = u"cannot copy %1"_s.arg(source);
            return false;
        }
    }
    return true;
}

bool generateLibraries(const QJsonObject &versionFile, const QString &folder, QString *error)
{
    for (const QJsonValue &value : versionFile["libraries"_L1].toArray()) {
        const QJsonObject library = value.toObject();
        const QJsonObject artifact = library["downloads"_L1]["artifact"_L1].toObject();
        const QString path = folder + u"/libraries/"_s + artifact["path"_L1].toString();
        const qint64 size = artifact["size"_L1].toInteger();
        // Native jars must open as archives with a library inside; for the others only the size is
        // kept. The path that seeds the bytes includes folder, so the same folder gives the same
        // content again.
        const QByteArray bytes = library["name"_L1].toString().contains("natives-"_L1)
                                     ? nativeJarBytes(path, size)
                                     : generatedBytes(path, size);
        if (!writeFile(path, bytes, error))
            return false;
    }
    const QJsonObject client = versionFile["downloads"_L1]["client"_L1].toObject();
    const QString clientPath =
        folder + u"/v1/objects/%1/client.jar"_s.arg(versionFile["id"_L1].toString());
    return writeFile(clientPath, generatedBytes(clientPath, client["size"_L1].toInteger()), error);
}

// The generated objects linked in under their own hashes, and an index naming them.
bool serveAssets(const QString &indexPath, const QString &indexId, const QString &folder,
                 const QString &assetCache, QString *error)
{
    const std::optional<QList<AssetObject>> objects = prepareAssetSet(indexPath, assetCache, error);
    const std::optional<QJsonObject> index = readJsonFile(indexPath);
    // The fallback text is used only when no more exact error has been set.
    if (!objects || !index) {
        if (error->isEmpty())
            *error = u"cannot read %1"_s.arg(indexPath);
        return false;
    }
    QHash<QString, QString> newHashes;
    // An object already at its target would make both the link and the copy below fail, so the
    // fixtures' own objects are cleared out.
    QDir(folder + u"/assets/objects"_s).removeRecursively();
    for (const AssetObject &object : *objects) {
        // Keyed by the file name in the cache, which has to be the original hash, because the
        // index entries are looked up by that below.
        newHashes.insert(QFileInfo(object.relativePath).fileName(), object.sha1);
        const QString target =
            folder + u"/assets/objects/"_s + object.sha1.left(2) + u'/' + object.sha1;
        QDir().mkpath(QFileInfo(target).path());
        std::error_code linkError;
        // The error_code form reports failure without throwing, so a link that cannot be made, as
        // across file systems, falls back to a copy. A linked object shares its data with the
        // cache: deleting it leaves the cache intact, but writing into it in place would change
        // both.
        std::filesystem::create_hard_link(
            QFile::encodeName(assetCache + u'/' + object.relativePath).toStdString(),
            QFile::encodeName(target).toStdString(), linkError);
        if (linkError && !QFile::copy(assetCache + u'/' + object.relativePath, target)) {
            *error = u"cannot place %1"_s.arg(target);
            return false;
        }
    }
    QJsonObject served;
    const QJsonObject real = (*index)["objects"_L1].toObject();
    // Asset names and the other fields of an entry stay; only the hash changes. Names that share
    // an original hash get the same new one.
    for (auto it = real.begin(); it != real.end(); ++it) {
        QJsonObject entry = it.value().toObject();
        entry["hash"_L1] = newHashes.value(entry["hash"_L1].toString());
        served.insert(it.key(), entry);
    }
    return writeFile(
        folder + u"/assets/indexes/"_s + indexId + u".json"_s,
        QJsonDocument(QJsonObject{{"objects"_L1, served}}).toJson(QJsonDocument::Compact), error);
}

} // namespace

bool prepareServedInstall(const ServedInstallSources &sources, const QString &folder,
                          const QString &assetCache, QString *error)
{
    const std::optional<QJsonObject> versionFile = readJsonFile(sources.versionFile);
    if (!versionFile) {
        *error = u"cannot read %1"_s.arg(sources.versionFile);
        return false;
    }
    // Cleared only once the version file has been read, so an unreadable one leaves the previous
    // folder as it was. A failure after this point leaves the folder partly filled.
    QDir(folder).removeRecursively();
    return copyTree(sources.fixtures, folder, error)
           && generateLibraries(*versionFile, folder, error)
           && serveAssets(sources.assetIndex, (*versionFile)["assetIndex"_L1]["id"_L1].toString(),
                          folder, assetCache, error);
}
