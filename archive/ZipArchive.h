#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

// One entry as the central directory describes it; name points into the archive's directory.
struct ZipEntryHeader {
    QByteArrayView name;
    quint16 method = 0;
    quint32 crc = 0;
    quint64 compressedSize = 0;
    quint64 uncompressedSize = 0;
    quint64 localHeaderOffset = 0;
};

// Inflates raw deflate data expected to give expectedSize bytes (at most 16 MiB) into out,
// reusing its memory. True when the stream ended or filled exactly expectedSize bytes; out then
// holds what came out, which may be shorter than expected.
bool inflateInto(QByteArrayView compressed, quint64 expectedSize, QByteArray *out);

// One archive open for the length of a call: the file and its whole central directory. Every
// number in it is treated as hostile. Not shared between threads; open one per thread.
class ZipArchive
{
public:
    // False when the file cannot be read or holds no usable central directory.
    bool open(const QString &path);

    // The headers of the central directory in order, up to the first damaged one.
    QList<ZipEntryHeader> headers() const;

    // The first of those headers with exactly this name, found without listing the others.
    std::optional<ZipEntryHeader> find(QByteArrayView name) const;

    // Whether the reader can hold the entry's content: stored or deflated, within the limits.
    static bool isWithinLimits(const ZipEntryHeader &header);
    // Whether the entry's compressed data or content is over the limits.
    static bool isTooLarge(const ZipEntryHeader &header);

    // The uncompressed content of an entry; sizes come from the central directory alone. False
    // when the entry is damaged, over the limits, of another method, or its content does not
    // have the size and CRC-32 the directory promises; out is then undefined.
    bool readContent(const ZipEntryHeader &header, QByteArray *out);

private:
    // Looks for the end record in the last span bytes of the file, which tail receives; end is
    // its position there. A tail that does not reach the file's start takes no record less than
    // lead bytes from its start, so that what must precede the record is in it too.
    bool findEndRecord(qint64 span, qsizetype lead, QByteArray *tail, qsizetype *end);
    // The directory header at *at, which then moves past it; nothing at the directory's end or
    // at a damaged header.
    std::optional<ZipEntryHeader> headerAt(qsizetype *at) const;
    bool readAt(qint64 offset, qint64 size, QByteArray *out);
    bool readAt(qint64 offset, qint64 size, char *out);

    QFile m_file;
    qint64 m_size = 0;
    QByteArray m_directory;
    QByteArray m_compressed; // reused between entries
};
