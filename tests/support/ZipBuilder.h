#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Writes ZIP archives byte by byte, so tests can make valid, ZIP64 and deliberately damaged ones
// that no archiver would produce.
class ZipBuilder
{
public:
    enum class Layout {
        Classic, // 32-bit fields throughout
        Zip64,   // every size and offset through the ZIP64 extra field and end record
    };

    struct Entry {
        QByteArray name;
        quint16 method = 0;
        QByteArray data; // the bytes as stored in the archive
        quint64 uncompressedSize = 0;
        // What the central directory claims in place of the true values.
        std::optional<quint64> claimedCompressedSize;
        std::optional<quint64> claimedLocalHeaderOffset;
        quint32 crc = 0; // of the uncompressed content
    };

    ZipBuilder &add(Entry entry);
    ZipBuilder &addStored(const QByteArray &name, const QByteArray &content);
    ZipBuilder &addDeflated(const QByteArray &name, const QByteArray &content);

    QByteArray build(Layout layout = Layout::Classic, const QByteArray &comment = {}) const;

    // CRC-32 of content, as the headers give it.
    static quint32 crc(const QByteArray &content);

    // Raw deflate data of content, as a ZIP entry holds it.
    static QByteArray deflate(const QByteArray &content);

    // Overwrites a little-endian field of 2, 4 or 8 bytes.
    static void patch(QByteArray *bytes, qsizetype at, quint64 value, int width);

    // Where the fixed records of a built archive without comment begin.
    static qsizetype endRecordOffset(const QByteArray &archive) { return archive.size() - 22; }
    static qsizetype zip64LocatorOffset(const QByteArray &archive) { return archive.size() - 42; }
    static qsizetype zip64EndRecordOffset(const QByteArray &archive) { return archive.size() - 98; }

private:
    QList<Entry> m_entries;
};
