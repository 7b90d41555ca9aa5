#include "archive/ZipReader.h"

#include "platform/Platform.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QtEndian>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 endRecordSize = 22;
constexpr qint64 zip64LocatorSize = 20;
constexpr qint64 zip64EndRecordSize = 56;
constexpr qint64 centralHeaderSize = 46;
constexpr qint64 localHeaderSize = 30;
// The longest comment (65535 bytes), the end record and the ZIP64 locator before it.
constexpr qint64 endSearchSize = 65535 + endRecordSize + zip64LocatorSize;

constexpr quint64 maxDirectorySize = 64 * 1024 * 1024;
constexpr quint64 maxEntrySize = 16 * 1024 * 1024;

constexpr quint32 endRecordSignature = 0x06054b50;
constexpr quint32 zip64LocatorSignature = 0x07064b50;
constexpr quint32 zip64EndRecordSignature = 0x06064b50;
constexpr quint32 centralHeaderSignature = 0x02014b50;
constexpr quint32 localHeaderSignature = 0x04034b50;
constexpr quint16 zip64ExtraId = 0x0001;
constexpr quint32 zip64Marker32 = 0xFFFFFFFF;
constexpr quint16 zip64Marker16 = 0xFFFF;

constexpr quint16 methodStored = 0;
constexpr quint16 methodDeflated = 8;

// Field readers for ranges already known to lie inside the bytes.
template<typename T>
T readLE(QByteArrayView bytes, qsizetype at)
{
    Q_ASSERT(at >= 0 && at + qsizetype(sizeof(T)) <= bytes.size());
    return qFromLittleEndian<T>(bytes.data() + at);
}

// Whether [offset, offset + length) lies within [0, limit), without ever overflowing.
bool fitsWithin(quint64 offset, quint64 length, quint64 limit)
{
    return length <= limit && offset <= limit - length;
}

struct CentralHeader {
    QByteArrayView name;
    quint16 method = 0;
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint64 localHeaderOffset = 0;
};

// Replaces the 32-bit fields that hold the ZIP64 marker with the 64-bit values of the ZIP64
// extra field; values that do not lie within their field are not taken.
void applyZip64Extra(CentralHeader *header, QByteArrayView extra, quint32 compressed32,
                     quint32 uncompressed32, quint32 offset32)
{
    qsizetype at = 0;
    while (extra.size() - at >= 4) {
        const quint16 id = readLE<quint16>(extra, at);
        const qsizetype dataSize = readLE<quint16>(extra, at + 2);
        const qsizetype dataEnd = std::min(at + 4 + dataSize, extra.size());
        if (id == zip64ExtraId) {
            qsizetype value = at + 4;
            const auto take = [&](quint32 field32, quint64 *target) {
                if (field32 != zip64Marker32 || dataEnd - value < 8)
                    return;
                *target = readLE<quint64>(extra, value);
                value += 8;
            };
            take(uncompressed32, &header->uncompressedSize);
            take(compressed32, &header->compressedSize);
            take(offset32, &header->localHeaderOffset);
        }
        at += 4 + dataSize;
    }
}

// One archive open for the length of a call: the file and its whole central directory.
class ZipArchive
{
public:
    bool open(const QString &path)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        m_size = m_file.size();
        if (m_size < endRecordSize)
            return false;

        const qint64 tailSize = std::min(m_size, endSearchSize);
        const QByteArray tail = readAt(m_size - tailSize, tailSize);
        if (tail.size() != tailSize)
            return false;
        qsizetype end = tail.size() - endRecordSize;
        while (end >= 0 && readLE<quint32>(tail, end) != endRecordSignature)
            --end;
        if (end < 0)
            return false;

        const quint16 entryCount = readLE<quint16>(tail, end + 10);
        quint64 directorySize = readLE<quint32>(tail, end + 12);
        quint64 directoryOffset = readLE<quint32>(tail, end + 16);
        const bool zip64Marked = directorySize == zip64Marker32 || directoryOffset == zip64Marker32
                                 || entryCount == zip64Marker16;
        const qsizetype locator = end - zip64LocatorSize;
        if (zip64Marked && locator >= 0
            && readLE<quint32>(tail, locator) == zip64LocatorSignature) {
            const quint64 recordOffset = readLE<quint64>(tail, locator + 8);
            if (fitsWithin(recordOffset, zip64EndRecordSize, quint64(m_size))) {
                const QByteArray record = readAt(qint64(recordOffset), zip64EndRecordSize);
                if (record.size() == zip64EndRecordSize
                    && readLE<quint32>(record, 0) == zip64EndRecordSignature) {
                    directorySize = readLE<quint64>(record, 40);
                    directoryOffset = readLE<quint64>(record, 48);
                }
            }
        }

        if (directorySize < 1 || directorySize > maxDirectorySize
            || !fitsWithin(directoryOffset, directorySize, quint64(m_size)))
            return false;
        m_directory = readAt(qint64(directoryOffset), qint64(directorySize));
        return m_directory.size() == qsizetype(directorySize);
    }

    // The headers of the central directory in order, up to the first damaged one.
    QList<CentralHeader> headers() const
    {
        QList<CentralHeader> result;
        const QByteArrayView directory(m_directory);
        qsizetype at = 0;
        while (directory.size() - at >= centralHeaderSize) {
            if (readLE<quint32>(directory, at) != centralHeaderSignature)
                break;
            const qsizetype nameSize = readLE<quint16>(directory, at + 28);
            const qsizetype extraSize = readLE<quint16>(directory, at + 30);
            const qsizetype commentSize = readLE<quint16>(directory, at + 32);
            const qsizetype total = centralHeaderSize + nameSize + extraSize + commentSize;
            if (directory.size() - at < total)
                break;

            CentralHeader header;
            header.name = directory.sliced(at + centralHeaderSize, nameSize);
            header.method = readLE<quint16>(directory, at + 10);
            const quint32 compressed32 = readLE<quint32>(directory, at + 20);
            const quint32 uncompressed32 = readLE<quint32>(directory, at + 24);
            const quint32 offset32 = readLE<quint32>(directory, at + 42);
            header.compressedSize = compressed32;
            header.uncompressedSize = uncompressed32;
            header.localHeaderOffset = offset32;
            if (extraSize > 3)
                applyZip64Extra(&header,
                                directory.sliced(at + centralHeaderSize + nameSize, extraSize),
                                compressed32, uncompressed32, offset32);
            result.append(header);
            at += total;
        }
        return result;
    }

    // The uncompressed content of an entry; sizes come from the central directory alone.
    bool readContent(const CentralHeader &header, QByteArray *out)
    {
        if (header.method != methodStored && header.method != methodDeflated)
            return false;
        if (header.compressedSize > maxEntrySize
            || !fitsWithin(header.localHeaderOffset, localHeaderSize, quint64(m_size)))
            return false;
        const QByteArray local = readAt(qint64(header.localHeaderOffset), localHeaderSize);
        if (local.size() != localHeaderSize || readLE<quint32>(local, 0) != localHeaderSignature)
            return false;
        // Cannot overflow: the header offset lies within the file.
        const quint64 dataOffset = header.localHeaderOffset + localHeaderSize
                                   + readLE<quint16>(local, 26) + readLE<quint16>(local, 28);
        if (!fitsWithin(dataOffset, header.compressedSize, quint64(m_size)))
            return false;
        const QByteArray data = readAt(qint64(dataOffset), qint64(header.compressedSize));
        if (data.size() != qsizetype(header.compressedSize))
            return false;
        if (header.method == methodDeflated)
            return inflateRaw(data, header.uncompressedSize, out);
        *out = data;
        return true;
    }

private:
    QByteArray readAt(qint64 offset, qint64 size)
    {
        if (!m_file.seek(offset))
            return {};
        return m_file.read(size);
    }

    QFile m_file;
    qint64 m_size = 0;
    QByteArray m_directory;
};

QStringList namesOf(const QList<CentralHeader> &headers)
{
    QStringList names;
    names.reserve(headers.size());
    for (const CentralHeader &header : headers)
        names.append(QString::fromUtf8(header.name));
    return names;
}

// Where an entry would be written, or nothing when it is to be skipped.
std::optional<QString> extractionTarget(const QString &root, const QString &name)
{
    if (name.endsWith(u'/') || name.startsWith("META-INF/"_L1, Qt::CaseInsensitive))
        return std::nullopt;
    const QString target = QDir::cleanPath(root + u'/' + name);
    const QString inside = root.endsWith(u'/') ? root : root + u'/';
    if (!target.startsWith(inside) || name.contains(".."_L1))
        return std::nullopt;
    return target;
}

} // namespace

QStringList listZipEntries(const QString &zipPath)
{
    ZipArchive archive;
    if (!archive.open(zipPath))
        return {};
    return namesOf(archive.headers());
}

bool readZipEntry(const QString &zipPath, const QString &entryName, QByteArray *out)
{
    out->clear();
    ZipArchive archive;
    if (!archive.open(zipPath))
        return false;
    const QByteArray wanted = entryName.toUtf8();
    const QList<CentralHeader> headers = archive.headers();
    const auto match = std::find_if(headers.cbegin(), headers.cend(),
                                    [&](const CentralHeader &h) { return h.name == wanted; });
    if (match == headers.cend() || !archive.readContent(*match, out)) {
        out->clear();
        return false;
    }
    return true;
}

bool inflateRaw(const QByteArray &compressed, quint64 expectedSize, QByteArray *out)
{
    out->clear();
    if (expectedSize > maxEntrySize
        || quint64(compressed.size()) > std::numeric_limits<uInt>::max())
        return false;
    // At least one byte, so that an empty entry still has a buffer to inflate into.
    QByteArray buffer(qsizetype(std::max<quint64>(expectedSize, 1)), Qt::Uninitialized);

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.constData()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(buffer.data());
    stream.avail_out = uInt(buffer.size());
    const int status = inflate(&stream, Z_FINISH);
    const quint64 produced = stream.total_out;
    const bool bufferFull = status == Z_BUF_ERROR && stream.avail_out == 0;
    inflateEnd(&stream);

    if (status != Z_STREAM_END && !(bufferFull && produced == expectedSize))
        return false;
    buffer.truncate(qsizetype(produced));
    *out = std::move(buffer);
    return true;
}

bool extractZip(const QString &zipPath, const QString &destFolder, int *written)
{
    ZipArchive archive;
    if (!archive.open(zipPath))
        return false;
    // Walked once: reopening the archive per entry would make a large directory quadratic.
    const QList<CentralHeader> headers = archive.headers();
    if (headers.isEmpty())
        return false;
    // Each listed name is read the way readZipEntry reads it: the first header of that name
    // decides (filled from the back so that earlier headers win).
    QHash<QByteArray, qsizetype> firstByName;
    for (qsizetype i = headers.size() - 1; i >= 0; --i)
        firstByName.insert(headers[i].name.toByteArray(), i);

    const QString root = QDir::cleanPath(QDir(destFolder).absolutePath());
    QDir().mkpath(root);
    bool ok = true;
    int count = 0;
    for (const QString &name : namesOf(headers)) {
        const std::optional<QString> target = extractionTarget(root, name);
        if (!target)
            continue;
        QByteArray content;
        const qsizetype index = firstByName.value(name.toUtf8(), -1);
        if (index < 0 || !archive.readContent(headers[index], &content)) {
            ok = false;
            continue;
        }
        QDir().mkpath(QFileInfo(*target).absolutePath());
        if (Platform::writeFileAtomically(*target, content))
            ++count;
        else
            ok = false;
    }
    if (written)
        *written = count;
    return ok;
}
