/*
 * Copies two trees of a zip into a game folder, walking the same header list once for each tree.
 * Entries with an unsafe path are passed over and counted nowhere. An archive that can't be opened
 * gives zero for both counts, like one with nothing to unpack.
 */
#include "content/PackOverrides.h"

#include "archive/ExtractionFolder.h"
#include "archive/ZipArchive.h"
#include "content/PackPaths.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace PackOverrides {

Result apply(const QString &packPath, const QString &gameDir, const Limits &limits)
{
    Result result;
    ZipArchive archive;
    if (!archive.open(packPath))
        return result;
    const QList<ZipEntryHeader> headers = archive.headers();
    // The first header of a name decides, as everywhere else the launcher reads archives.
    QHash<QByteArrayView, qsizetype> firstByName;
    // Walking backwards lets the lowest index overwrite later duplicates. The keys are views into
    // headers, which must outlive the map.
    for (qsizetype i = headers.size() - 1; i >= 0; --i)
        firstByName.insert(headers[i].name, i);

    ExtractionFolder folder(gameDir);
    int entries = 0;
    qint64 totalBytes = 0;
    QByteArray content;
    for (const QLatin1StringView tree : {"overrides/"_L1, "client-overrides/"_L1}) {
        for (qsizetype i = 0; i < headers.size(); ++i) {
            const ZipEntryHeader &header = headers[i];
            const QString name = QString::fromUtf8(header.name);
            if (!name.startsWith(tree) || name.endsWith(u'/') || firstByName.value(header.name) != i)
                continue;
            const QString relative = name.mid(tree.size());
            const std::optional<QString> target =
                PackPaths::isSafe(relative) ? folder.targetOf(relative) : std::nullopt;
            if (!target)
                continue;
            // An entry over the size cap adds nothing to totalBytes: with 100 bytes allowed and 70
            // used, one of 40 fails, yet a later one of 30 still fits.
            if (++entries > limits.maxEntries
                || header.uncompressedSize > quint64(limits.maxTotalBytes - totalBytes)) {
                ++result.failed;
                continue;
            }
            totalBytes += qint64(header.uncompressedSize);
            if (archive.readContent(header, &content) && folder.write(*target, content))
                ++result.written;
            else
                ++result.failed;
        }
    }
    return result;
}

} // namespace PackOverrides
