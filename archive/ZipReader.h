#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Reading of ZIP archives: stored and deflated entries, ZIP64 sizes and offsets, always through
// the central directory. Every number in an archive is treated as hostile: a damaged or crafted
// file gives a false answer (or a short list), never a read outside the file. Content is
// accepted only with the size and CRC-32 the central directory gives for it.
//
// Limits: the central directory may hold at most 64 MiB, an entry at most 16 MiB of compressed
// data and, when deflated, at most 16 MiB of content.
//
// Stateless and reentrant: each call opens the archive, reads what it needs and closes it.

// The entry names in central-directory order, folders ("name/") included. A damaged archive gives
// the names read before the damage, possibly none.
QStringList listZipEntries(const QString &zipPath);

// The content of the first entry whose name is exactly entryName (case and separators as
// stored). False when the archive is unreadable, has no such entry, or the entry is damaged
// (wrong size or CRC-32 included), over the limits or compressed with anything but store or
// deflate; out is then empty.
bool readZipEntry(const QString &zipPath, const QString &entryName, QByteArray *out);

// How a read of one entry went, for a caller that tells the player why it failed.
enum class ZipEntryRead {
    Read,
    Missing,  // the archive is unreadable or has no such entry
    TooLarge, // the entry is over the limits
    Damaged,  // another compression method, or not the size and CRC-32 it promises
};

// readZipEntry, telling why it failed.
ZipEntryRead tryReadZipEntry(const QString &zipPath, const QString &entryName, QByteArray *out);

// Inflates raw deflate data (no zlib or gzip header) expected to give expectedSize bytes, at most
// 16 MiB. True with the inflated bytes in out; false, with out empty, on damaged data.
bool inflateRaw(const QByteArray &compressed, quint64 expectedSize, QByteArray *out);

// True when the archive's directory is readable and lists entries, and every entry the reader
// can hold (stored or deflated, within the limits) has the size and CRC-32 it promises; others
// are not judged. Reads the whole archive.
bool verifyZip(const QString &zipPath);

// Writes every file entry below destFolder, creating folders as needed and replacing existing
// files. Folder entries, entries under "META-INF/" (any case) and entries whose path contains ".."
// or would leave destFolder are skipped. Each file is replaced in one step, so a failed entry
// leaves the old file (or none); a link already inside destFolder is never written through: one
// at a file's place is replaced, one on a file's way fails that file. Files are not synced to
// disk. True when every entry it tried to write was written whole; a failed entry does not stop
// the others. written, when given, receives the number of files written, except when the
// archive has no readable entries at all (the answer is then false).
bool extractZip(const QString &zipPath, const QString &destFolder, int *written = nullptr);
