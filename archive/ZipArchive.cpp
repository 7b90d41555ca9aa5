#include "archive/ZipArchive.h"

#include <QtEndian>

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace {

constexpr qint64 endRecordSize = 22;
constexpr qint64 zip64LocatorSize = 20;
constexpr qint64 zip64EndRecordSize = 56;
constexpr qint64 centralHeaderSize = 46;
constexpr qint64 localHeaderSize = 30;
// The longest comment (65535 bytes), the end record and the ZIP64 locator before it.
constexpr qint64 endSearchSize = 65535 + endRecordSize + zip64LocatorSize;
// What is read first: the end record of nearly every archive, whose comment is short or absent,
// and the whole directory of a small one.
constexpr qint64 firstTailSize = 4096;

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

quint32 crcOf(QByteArrayView bytes)
{
    // Entries are at most 16 MiB, well within zlib's length type.
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.data()), uInt(bytes.size())));
}

// Replaces the 32-bit fields that hold the ZIP64 marker with the 64-bit values of the ZIP64
// extra field; values that do not lie within their field are not taken.
void applyZip64Extra(ZipEntryHeader *header, QByteArrayView extra, quint32 compressed32,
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

} // namespace

bool inflateInto(QByteArrayView compressed, quint64 expectedSize, QByteArray *out)
{
    if (expectedSize > maxEntrySize
        || quint64(compressed.size()) > std::numeric_limits<uInt>::max())
        return false;
    // At least one byte, so that an empty entry still has a buffer to inflate into.
    out->resize(qsizetype(std::max<quint64>(expectedSize, 1)));

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out->data());
    stream.avail_out = uInt(out->size());
    const int status = inflate(&stream, Z_FINISH);
    const quint64 produced = stream.total_out;
    const bool bufferFull = status == Z_BUF_ERROR && stream.avail_out == 0;
    inflateEnd(&stream);

    if (status != Z_STREAM_END && !(bufferFull && produced == expectedSize))
        return false;
    out->truncate(qsizetype(produced));
    return true;
}

bool ZipArchive::open(const QString &path)
{
    m_file.setFileName(path);
    // Unbuffered: every read is one positioned block, and a buffer would only copy it twice.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    m_size = m_file.size();
    if (m_size < endRecordSize)
        return false;

    // A small tail first: reading the whole search window from every archive costs more than the
    // rest of opening it. The window is read only when the small tail holds no record with the
    // ZIP64 locator's room before it, which gives the record the window would have given.
    QByteArray tail;
    qsizetype end = 0;
    if (!findEndRecord(firstTailSize, zip64LocatorSize, &tail, &end)
        && !findEndRecord(endSearchSize, 0, &tail, &end))
        return false;

    const quint16 entryCount = readLE<quint16>(tail, end + 10);
    quint64 directorySize = readLE<quint32>(tail, end + 12);
    quint64 directoryOffset = readLE<quint32>(tail, end + 16);
    const bool zip64Marked = directorySize == zip64Marker32 || directoryOffset == zip64Marker32
                             || entryCount == zip64Marker16;
    const qsizetype locator = end - zip64LocatorSize;
    if (zip64Marked && locator >= 0 && readLE<quint32>(tail, locator) == zip64LocatorSignature) {
        const quint64 recordOffset = readLE<quint64>(tail, locator + 8);
        QByteArray record;
        if (fitsWithin(recordOffset, zip64EndRecordSize, quint64(m_size))
            && readAt(qint64(recordOffset), zip64EndRecordSize, &record)
            && readLE<quint32>(record, 0) == zip64EndRecordSignature) {
            directorySize = readLE<quint64>(record, 40);
            directoryOffset = readLE<quint64>(record, 48);
        }
    }

    if (directorySize < 1 || directorySize > maxDirectorySize
        || !fitsWithin(directoryOffset, directorySize, quint64(m_size)))
        return false;
    const quint64 tailStart = quint64(m_size - tail.size());
    if (directoryOffset >= tailStart) {
        m_directory = tail.sliced(qsizetype(directoryOffset - tailStart), qsizetype(directorySize));
        return true;
    }
    return readAt(qint64(directoryOffset), qint64(directorySize), &m_directory);
}

bool ZipArchive::findEndRecord(qint64 span, qsizetype lead, QByteArray *tail, qsizetype *end)
{
    const qint64 tailSize = std::min(m_size, span);
    if (!readAt(m_size - tailSize, tailSize, tail))
        return false;
    const qsizetype lowest = tailSize == m_size ? 0 : lead;
    for (qsizetype at = tail->size() - endRecordSize; at >= lowest; --at) {
        if (readLE<quint32>(*tail, at) == endRecordSignature) {
            *end = at;
            return true;
        }
    }
    return false;
}

std::optional<ZipEntryHeader> ZipArchive::headerAt(qsizetype *at) const
{
    const QByteArrayView directory(m_directory);
    if (directory.size() - *at < centralHeaderSize
        || readLE<quint32>(directory, *at) != centralHeaderSignature)
        return std::nullopt;
    const qsizetype nameSize = readLE<quint16>(directory, *at + 28);
    const qsizetype extraSize = readLE<quint16>(directory, *at + 30);
    const qsizetype commentSize = readLE<quint16>(directory, *at + 32);
    const qsizetype total = centralHeaderSize + nameSize + extraSize + commentSize;
    if (directory.size() - *at < total)
        return std::nullopt;

    ZipEntryHeader header;
    header.name = directory.sliced(*at + centralHeaderSize, nameSize);
    header.method = readLE<quint16>(directory, *at + 10);
    header.crc = readLE<quint32>(directory, *at + 16);
    const quint32 compressed32 = readLE<quint32>(directory, *at + 20);
    const quint32 uncompressed32 = readLE<quint32>(directory, *at + 24);
    const quint32 offset32 = readLE<quint32>(directory, *at + 42);
    header.compressedSize = compressed32;
    header.uncompressedSize = uncompressed32;
    header.localHeaderOffset = offset32;
    if (extraSize > 3)
        applyZip64Extra(&header, directory.sliced(*at + centralHeaderSize + nameSize, extraSize),
                        compressed32, uncompressed32, offset32);
    *at += total;
    return header;
}

QList<ZipEntryHeader> ZipArchive::headers() const
{
    QList<ZipEntryHeader> result;
    qsizetype at = 0;
    while (const std::optional<ZipEntryHeader> header = headerAt(&at))
        result.append(*header);
    return result;
}

std::optional<ZipEntryHeader> ZipArchive::find(QByteArrayView name) const
{
    qsizetype at = 0;
    while (const std::optional<ZipEntryHeader> header = headerAt(&at)) {
        if (header->name == name)
            return header;
    }
    return std::nullopt;
}

bool ZipArchive::isWithinLimits(const ZipEntryHeader &header)
{
    return (header.method == methodStored || header.method == methodDeflated)
           && !isTooLarge(header);
}

bool ZipArchive::isTooLarge(const ZipEntryHeader &header)
{
    return header.compressedSize > maxEntrySize || header.uncompressedSize > maxEntrySize;
}

bool ZipArchive::readContent(const ZipEntryHeader &header, QByteArray *out)
{
    if (!isWithinLimits(header)
        || !fitsWithin(header.localHeaderOffset, localHeaderSize, quint64(m_size)))
        return false;
    char localBytes[localHeaderSize];
    const QByteArrayView local(localBytes, localHeaderSize);
    if (!readAt(qint64(header.localHeaderOffset), localHeaderSize, localBytes)
        || readLE<quint32>(local, 0) != localHeaderSignature)
        return false;
    // Cannot overflow: the header offset lies within the file.
    const quint64 dataOffset = header.localHeaderOffset + localHeaderSize
                               + readLE<quint16>(local, 26) + readLE<quint16>(local, 28);
    if (!fitsWithin(dataOffset, header.compressedSize, quint64(m_size)))
        return false;

    if (header.method == methodStored) {
        if (!readAt(qint64(dataOffset), qint64(header.compressedSize), out))
            return false;
    } else if (!readAt(qint64(dataOffset), qint64(header.compressedSize), &m_compressed)
               || !inflateInto(m_compressed, header.uncompressedSize, out)) {
        return false;
    }
    // The content must be what the directory promises: a damaged byte inflates just as well.
    return quint64(out->size()) == header.uncompressedSize && crcOf(*out) == header.crc;
}

bool ZipArchive::readAt(qint64 offset, qint64 size, QByteArray *out)
{
    out->resize(size);
    return readAt(offset, size, out->data());
}

bool ZipArchive::readAt(qint64 offset, qint64 size, char *out)
{
    return m_file.seek(offset) && m_file.read(out, size) == size;
}
