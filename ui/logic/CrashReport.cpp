#include "ui/logic/CrashReport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// A report written just before the start (a clock step, a coarse file system) still counts.
constexpr qint64 startSlackMs = 2000;

bool isInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.startsWith(folder + u'/');
}

} // namespace

QString findCrashReport(const QString &gameDir, qint64 startedAtMs)
{
    const QString root = QFileInfo(gameDir).canonicalFilePath();
    const QDir reports(gameDir + u"/crash-reports"_s);
    if (root.isEmpty() || !isInside(QFileInfo(reports.path()).canonicalFilePath(), root))
        return {};
    const QFileInfoList candidates =
        reports.entryInfoList({u"crash-*.txt"_s}, QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo &candidate : candidates) {
        if (candidate.isSymLink() || !isInside(candidate.canonicalFilePath(), root))
            continue;
        // The newest plain file decides; an older one cannot be this run's either.
        if (candidate.lastModified().toMSecsSinceEpoch() < startedAtMs - startSlackMs)
            return {};
        return candidate.absoluteFilePath();
    }
    return {};
}
