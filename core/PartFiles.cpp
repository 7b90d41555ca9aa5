#include "core/PartFiles.h"

#include "core/FileTree.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr QLatin1StringView prefix(".halvoran-");
constexpr QLatin1StringView suffix(".part");
constexpr int digitCount = 16; // one random 64-bit value
// Live writers touch their files far more often than this (Downloader::Timings::partRefreshMs).
constexpr qint64 abandonedAfterMs = 60 * 1000;

QBasicMutex pinLock;
std::optional<quint64> pinnedDigits;

quint64 nameDigits()
{
    {
        const QMutexLocker lock(&pinLock);
        if (pinnedDigits)
            return *pinnedDigits;
    }
    return QRandomGenerator::global()->generate64();
}

bool isLowerHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
}

} // namespace

namespace PartFiles {

QString pathBeside(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = slash < 0 ? u"."_s : target.left(slash);
    const QString digits = QString::number(nameDigits(), 16).rightJustified(digitCount, u'0');
    return folder + u'/' + prefix + digits + suffix;
}

bool isPartFileName(QStringView fileName)
{
    if (fileName.size() != prefix.size() + digitCount + suffix.size()
        || !fileName.startsWith(prefix) || !fileName.endsWith(suffix))
        return false;
    const QStringView digits = fileName.sliced(prefix.size(), digitCount);
    return std::all_of(digits.begin(), digits.end(), isLowerHexDigit);
}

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

void pinRandomPartForTesting(std::optional<quint64> digits)
{
    const QMutexLocker lock(&pinLock);
    pinnedDigits = digits;
}

} // namespace PartFiles
