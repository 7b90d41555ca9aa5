/*
 * Lays out a ZIP archive in memory from a list of entries. The add methods queue entries, and
 * build writes each local header with its data while it collects the central directory in a second
 * buffer, then appends that directory and the end records. Since build changes nothing in the
 * object, one builder can give both layouts of the same entries.
 */
#include "ZipBuilder.h"

#include <utility>
#include <zlib.h>

namespace {

constexpr quint32 marker32 = 0xFFFFFFFF;

// Writes the lowest byte first, as ZIP wants it: 0x04034b50 with width 4 becomes 50 4b 03 04. Bits
// above the width are dropped, so a 64-bit value in a 4-byte field keeps its low half.
void append(QByteArray *bytes, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        bytes->append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

ZipBuilder &ZipBuilder::add(Entry entry)
{
    m_entries.append(std::move(entry));
    return *this;
}

ZipBuilder &ZipBuilder::addStored(const QByteArray &name, const QByteArray &content)
{
    return add({name, 0, content, quint64(content.size()), {}, {}, crc(content)});
}

ZipBuilder &ZipBuilder::addDeflated(const QByteArray &name, const QByteArray &content)
{
    return add({name, 8, deflate(content), quint64(content.size()), {}, {}, crc(content)});
}

QByteArray ZipBuilder::build(Layout layout, const QByteArray &comment) const
{
    const bool zip64 = layout == Layout::Zip64;
    QByteArray archive;
    QByteArray directory;
    for (const Entry &entry : m_entries) {
        // Taken before the header is written, because the central directory points at the header's
        // first byte.
        const quint64 localOffset = quint64(archive.size());
        append(&archive, 0x04034b50, 4);
        append(&archive, zip64 ? 45 : 20, 2); // version needed
        append(&archive, 0, 2);               // flags
        append(&archive, entry.method, 2);
        append(&archive, 0, 4); // time and date
        append(&archive, entry.crc, 4);
        append(&archive, zip64 ? marker32 : quint64(entry.data.size()), 4);
        append(&archive, zip64 ? marker32 : entry.uncompressedSize, 4);
        append(&archive, quint64(entry.name.size()), 2);
        // Length of the extra field: 2 bytes of id, 2 of length and two 8-byte sizes make 20.
        append(&archive, zip64 ? 20 : 0, 2);
        archive.append(entry.name);
        if (zip64) {
            append(&archive, 0x0001, 2);
            append(&archive, 16, 2);
            append(&archive, entry.uncompressedSize, 8);
            append(&archive, quint64(entry.data.size()), 8);
        }
        archive.append(entry.data);

        // The claimed values go to the central directory alone; the local header keeps the true
        // size, so a test can make the two disagree.
        const quint64 compressedSize = entry.claimedCompressedSize.value_or(entry.data.size());
        const quint64 headerOffset = entry.claimedLocalHeaderOffset.value_or(localOffset);
        append(&directory, 0x02014b50, 4);
        append(&directory, zip64 ? 45 : 20, 2); // version made by
        append(&directory, zip64 ? 45 : 20, 2); // version needed
        append(&directory, 0, 2);
        append(&directory, entry.method, 2);
        append(&directory, 0, 4);
        append(&directory, entry.crc, 4);
        append(&directory, zip64 ? marker32 : compressedSize, 4);
        append(&directory, zip64 ? marker32 : entry.uncompressedSize, 4);
        append(&directory, quint64(entry.name.size()), 2);
        // The central copy also carries the header offset: 4 + 3 * 8 = 28.
        append(&directory, zip64 ? 28 : 0, 2);
        append(&directory, 0, 2); // comment length
        append(&directory, 0, 2); // disk
        append(&directory, 0, 2); // internal attributes
        append(&directory, 0, 4); // external attributes
        append(&directory, zip64 ? marker32 : headerOffset, 4);
        directory.append(entry.name);
        if (zip64) {
            append(&directory, 0x0001, 2);
            append(&directory, 24, 2);
            // The order is fixed by the format: uncompressed size, compressed size, then offset.
            append(&directory, entry.uncompressedSize, 8);
            append(&directory, compressedSize, 8);
            append(&directory, headerOffset, 8);
        }
    }

    // Read before the directory is appended, as it must give the directory's start.
    const quint64 directoryOffset = quint64(archive.size());
    const quint64 count = quint64(m_entries.size());
    archive.append(directory);
    if (zip64) {
        const quint64 recordOffset = quint64(archive.size());
        append(&archive, 0x06064b50, 4);
        // Counts what follows this field: two 2-byte versions, two 4-byte disk numbers and four
        // 8-byte values, 4 + 8 + 32 = 44. With the 12 bytes before them the record takes 56.
        append(&archive, 44, 8); // size of the rest of the record
        append(&archive, 45, 2);
        append(&archive, 45, 2);
        append(&archive, 0, 4);
        append(&archive, 0, 4);
        append(&archive, count, 8);
        append(&archive, count, 8);
        append(&archive, quint64(directory.size()), 8);
        append(&archive, directoryOffset, 8);

        // The locator takes 20 bytes and the end record 22, which gives the distances 22, 42 and
        // 98 from the end that the header's offset helpers use.
        append(&archive, 0x07064b50, 4);
        append(&archive, 0, 4);
        append(&archive, recordOffset, 8);
        append(&archive, 1, 4);
    }
    append(&archive, 0x06054b50, 4);
    append(&archive, 0, 4); // disk numbers
    append(&archive, zip64 ? 0xFFFF : count, 2);
    append(&archive, zip64 ? 0xFFFF : count, 2);
    append(&archive, zip64 ? marker32 : quint64(directory.size()), 4);
    append(&archive, zip64 ? marker32 : directoryOffset, 4);
    append(&archive, quint64(comment.size()), 2);
    archive.append(comment);
    return archive;
}

quint32 ZipBuilder::crc(const QByteArray &content)
{
    return quint32(
        crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
}

QByteArray ZipBuilder::deflate(const QByteArray &content)
{
    // Negative window bits make zlib leave out its own header and checksum, which a ZIP entry must
    // not have.
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Room for the worst case lets a single Z_FINISH call complete the stream; the rest is cut off
    // below.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(content.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.constData()));
    stream.avail_in = uInt(content.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    ::deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Changes bytes in place and never grows the array, so at + width must lie within it.
void ZipBuilder::patch(QByteArray *bytes, qsizetype at, quint64 value, int width)
{
    for (int i = 0; i < width; ++i)
        (*bytes)[at + i] = char((value >> (8 * i)) & 0xFF);
}
