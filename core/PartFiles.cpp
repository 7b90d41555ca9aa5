#include "core/PartFiles.h"

#include "core/FileTree.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Live writers touch their files far more often than this (Downloader::Timings::partRefreshMs).
constexpr qint64 abandonedAfterMs = 60 * 1000;

} // namespace

namespace PartFiles {

void removeAbandoned(const QString &folder, Reach reach)
{
    if (FileTree::isLink(QFileInfo(folder)))
        return;
    const QDateTime abandonedBefore = QDateTime::currentDateTimeUtc().addMSecs(-abandonedAfterMs);
    // A list of folders still to read rather than recursion: no tree deepens the stack.
    QStringList toRead{folder};
    while (!toRead.isEmpty()) {
        QDirIterator it(toRead.takeLast(),
                        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            const QFileInfo entry = it.nextFileInfo();
            if (entry.isDir()) {
                if (reach == Reach::subfolders && !FileTree::isLink(entry))
                    toRead.append(entry.filePath());
            } else if (isPartFileName(entry.fileName()) && entry.isFile()
                       && !FileTree::isLink(entry) && entry.lastModified() < abandonedBefore) {
                QFile::remove(entry.filePath());
            }
        }
    }
}

} // namespace PartFiles
