#include "archive/ZipReader.h"

#include "archive/ExtractionFolder.h"
#include "archive/ZipArchive.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// A library archive's signatures are not extracted, and no name with two dots in a row is,
// whether it is a parent step or not.
bool isSkippedLibraryEntry(const QString &name)
{
    return name.startsWith(u"META-INF/", Qt::CaseInsensitive) || name.contains(u"..");
}

QStringList namesOf(const QList<ZipEntryHeader> &headers)
{
    QStringList names;
    names.reserve(headers.size());
    for (const ZipEntryHeader &header : headers)
        names.append(QString::fromUtf8(header.name));
    return names;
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
    return tryReadZipEntry(zipPath, entryName, out) == ZipEntryRead::Read;
}

ZipEntryRead tryReadZipEntry(const QString &zipPath, const QString &entryName, QByteArray *out)
{
    out->clear();
    ZipArchive archive;
    if (!archive.open(zipPath))
        return ZipEntryRead::Missing;
    const std::optional<ZipEntryHeader> entry = archive.find(entryName.toUtf8());
    if (!entry)
        return ZipEntryRead::Missing;
    if (ZipArchive::isTooLarge(*entry))
        return ZipEntryRead::TooLarge;
    if (!archive.readContent(*entry, out)) {
        out->clear();
        return ZipEntryRead::Damaged;
    }
    return ZipEntryRead::Read;
}

bool inflateRaw(const QByteArray &compressed, quint64 expectedSize, QByteArray *out)
{
    if (inflateInto(compressed, expectedSize, out))
        return true;
    out->clear();
    return false;
}

bool verifyZip(const QString &zipPath)
{
    ZipArchive archive;
    if (!archive.open(zipPath))
        return false;
    const QList<ZipEntryHeader> headers = archive.headers();
    QByteArray content;
    return !headers.isEmpty()
           && std::all_of(headers.cbegin(), headers.cend(), [&](const ZipEntryHeader &header) {
                  return !ZipArchive::isWithinLimits(header)
                         || archive.readContent(header, &content);
              });
}

bool extractZip(const QString &zipPath, const QString &destFolder, int *written)
{
    ZipArchive archive;
    if (!archive.open(zipPath))
        return false;
    // Walked once: reopening the archive per entry would make a large directory quadratic.
    const QList<ZipEntryHeader> headers = archive.headers();
    if (headers.isEmpty())
        return false;
    // Each listed name is read the way readZipEntry reads it: the first header of that name
    // decides (filled from the back so that earlier headers win).
    QHash<QByteArrayView, qsizetype> firstByName;
    firstByName.reserve(headers.size());
    for (qsizetype i = headers.size() - 1; i >= 0; --i)
        firstByName.insert(headers[i].name, i);

    ExtractionFolder folder(destFolder);
    bool ok = true;
    int count = 0;
    QByteArray content;
    for (const ZipEntryHeader &header : headers) {
        const QString name = QString::fromUtf8(header.name);
        const std::optional<QString> target =
            isSkippedLibraryEntry(name) ? std::nullopt : folder.targetOf(name);
        if (!target)
            continue;
        if (archive.readContent(headers[firstByName.value(header.name)], &content)
            && folder.write(*target, content))
            ++count;
        else
            ok = false;
    }
    if (written)
        *written = count;
    return ok;
}
