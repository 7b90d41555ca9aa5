/*
 * Builds a folder of generated files with the paths and sizes of an index's objects but other
 * bytes, for downloads to be measured against. The index is read first; if list.txt from an
 * earlier run still matches it and the files on disk, that list is the answer. Otherwise a thread
 * pool generates every file anew, and the list is written last. Since the bytes are made up, each
 * object carries the SHA-1 of what was generated, apart from the index hash that names its file.
 */
#include "AssetSet.h"

#include "platform/Platform.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTextStream>
#include <QThreadPool>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 blockSize = 1024 * 1024;

// Distinct objects of the index, by hash, with their sizes.
std::optional<QMap<QString, qint64>> readIndex(const QString &indexPath, QString *error)
{
    QFile file(indexPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"cannot read %1"_s.arg(indexPath);
        return std::nullopt;
    }
    // Unreadable JSON gives an empty object here, so it ends in the same "no objects" error as an
    // empty index.
    const QJsonObject objects = QJsonDocument::fromJson(file.readAll())["objects"_L1].toObject();
    QMap<QString, qint64> sizes;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // Several names in the index may share one hash; keying by hash keeps one file for them,
        // and the map's sorted order makes the list repeatable.
        const QJsonObject object = it.value().toObject();
        const QString hash = object["hash"_L1].toString();
        if (hash.size() == 40)
            sizes.insert(hash, object["size"_L1].toInteger());
    }
    if (sizes.isEmpty()) {
        *error = u"no objects in %1"_s.arg(indexPath);
        return std::nullopt;
    }
    return sizes;
}

// Fast, repeatable, incompressible bytes (splitmix64), seeded by the object's name.
void fillBlock(QByteArray &block, quint64 &state)
{
    auto *words = reinterpret_cast<quint64 *>(block.data());
    // The block size must be a multiple of 8, or the last bytes would stay uninitialized.
    const qsizetype count = block.size() / qsizetype(sizeof(quint64));
    for (qsizetype i = 0; i < count; ++i) {
        quint64 z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        words[i] = z ^ (z >> 31);
    }
}

// Writes one object's file and returns the SHA-1 of its bytes, or nothing on failure.
std::optional<QString> generate(const QString &path, const QString &hash, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return std::nullopt;
    // The first 16 hex digits fill the 64-bit state, so the same hash gives the same bytes in
    // every run.
    quint64 state = hash.left(16).toULongLong(nullptr, 16);
    QCryptographicHash sha1(QCryptographicHash::Sha1);
    QByteArray block(blockSize, Qt::Uninitialized);
    for (qint64 written = 0; written < size;) {
        fillBlock(block, state);
        // The last part is cut to size: 2.5 MiB is written as 1, 1 and 0.5 MiB. A size of 0 skips
        // the loop and leaves an empty file.
        const QByteArrayView part(block.constData(), std::min(blockSize, size - written));
        if (file.write(part.data(), part.size()) != part.size())
            return std::nullopt;
        sha1.addData(part);
        written += part.size();
    }
    return QString::fromLatin1(sha1.result().toHex());
}

QList<AssetObject> readList(const QString &listPath)
{
    QList<AssetObject> objects;
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return objects;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList fields = in.readLine().split(u' ');
        // A line is "sha1 size path", split at single spaces, so a path with a space in it would
        // be dropped.
        if (fields.size() == 3)
            objects.append({fields[2], fields[0], fields[1].toLongLong()});
    }
    return objects;
}

// Compares names and sizes only; the files' contents are not read again, which keeps a repeated
// run quick.
bool listStillFits(const QList<AssetObject> &objects, const QMap<QString, qint64> &sizes,
                   const QString &folder)
{
    if (objects.size() != sizes.size())
        return false;
    for (const AssetObject &object : objects) {
        const QFileInfo file(folder + u'/' + object.relativePath);
        if (!file.isFile() || file.size() != object.size
            || sizes.value(file.fileName(), -1) != object.size)
            return false;
    }
    return true;
}

} // namespace

std::optional<QList<AssetObject>> prepareAssetSet(const QString &indexPath, const QString &folder,
                                                  QString *error)
{
    const std::optional<QMap<QString, qint64>> sizes = readIndex(indexPath, error);
    if (!sizes)
        return std::nullopt;
    const QString listPath = folder + u"/list.txt"_s;
    if (QList<AssetObject> cached = readList(listPath); listStillFits(cached, *sizes, folder))
        return cached;

    QList<AssetObject> objects;
    for (auto it = sizes->cbegin(); it != sizes->cend(); ++it)
        objects.append({u"objects/%1/%2"_s.arg(it.key().left(2), it.key()), QString(), it.value()});
    std::atomic<bool> failed = false;
    QThreadPool pool;
    for (AssetObject &object : objects) {
        // Tasks hold references into the list, so it must not grow or shrink until the pool is
        // done. Each task writes only its own element; the failure flag is shared and therefore
        // atomic.
        pool.start([&object, &folder, &failed] {
            const std::optional<QString> sha1 = generate(
                folder + u'/' + object.relativePath, object.relativePath.section(u'/', -1),
                object.size);
            if (sha1)
                object.sha1 = *sha1;
            else
                failed = true;
        });
    }
    pool.waitForDone();
    if (failed) {
        *error = u"cannot write the generated files below %1"_s.arg(folder);
        return std::nullopt;
    }

    QByteArray list;
    for (const AssetObject &object : std::as_const(objects)) {
        list += object.sha1.toLatin1() + ' ' + QByteArray::number(object.size) + ' '
                + object.relativePath.toUtf8() + '\n';
    }
    // Reached only when every file was generated, so a failed run records no new list.
    if (!Platform::writeFileAtomically(listPath, list, Platform::FileAccess::Default, error))
        return std::nullopt;
    return objects;
}
