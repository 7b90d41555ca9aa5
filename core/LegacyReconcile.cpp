/*
 * Walks the old main instance's folder and, where both sides hold a file with different contents,
 * decides by file times whether the old one replaces ours. reconcile() takes its input from the
 * import marker and records the pass there; reconcileAt() does the comparison for a given instance
 * and import time and leaves the marker alone. The work itself is in Pass, which asks
 * shouldRestore() about a differing file and backs ours up before replacing it. A file that only
 * one side has is left as it is.
 */
#include "core/LegacyReconcile.h"

#include "core/EnvironmentVariables.h"
#include "core/FileTree.h"
#include "core/InstanceEdits.h"
#include "core/JsonFile.h"
#include "core/LegacyFolder.h"
#include "core/LegacyImport.h"
#include "core/Paths.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 compareBlockBytes = 1024 * 1024;
constexpr int importMarginSeconds = 60;
constexpr qint64 sameCopyMarginMs = 1000;
constexpr int newerMarginSeconds = 2;

bool isDryRun()
{
    return qEnvironmentVariableIsSet(EnvironmentVariables::reconcileDryRun);
}

bool isPlainFile(const QFileInfo &entry)
{
    return entry.isFile() && !FileTree::isLink(entry);
}

bool isRealFolder(const QFileInfo &entry)
{
    return entry.isDir() && !FileTree::isLink(entry);
}

LegacyImport::FileTimes timesOf(const QFileInfo &entry)
{
    return {entry.birthTime(), entry.lastModified()};
}

// Block by block, so a large file is never held whole; what cannot be read counts as different.
bool sameContent(const QFileInfo &ours, const QFileInfo &old)
{
    if (ours.size() != old.size())
        return false;
    QFile a(ours.filePath());
    QFile b(old.filePath());
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    // The sizes are equal here, so two empty files match without a read. An empty block before the
    // end means a failed read and counts as different. A file of 2.5 MiB takes three rounds.
    while (!b.atEnd()) {
        const QByteArray block = b.read(compareBlockBytes);
        if (block.isEmpty() || a.read(compareBlockBytes) != block)
            return false;
    }
    return true;
}

class Pass
{
public:
    Pass(const QString &oldGameDir, const QString &gameDir, const QDateTime &importTime)
        : m_oldGameDir(oldGameDir)
        , m_gameDir(gameDir)
        , m_importTime(importTime)
        , m_stamp(backupStamp())
        , m_dryRun(isDryRun())
    {
    }

    QStringList run()
    {
        visit(QString(), 0);
        return m_restored;
    }

private:
    // folder is relative to both game folders and empty at the top, so one relative path names an
    // entry on either side. depth counts its parts: 0 is the game folder itself, and 1 with "mods"
    // is the mods folder, not a deeper folder of that name.
    void visit(const QString &folder, int depth)
    {
        const QString oldFolder = folder.isEmpty() ? m_oldGameDir : m_oldGameDir + u'/' + folder;
        for (const QFileInfo &old : FileTree::entries(oldFolder)) {
            const QString name = old.fileName();
            // Following a link could lead the walk out of the old folder or round in a circle.
            if (LegacyImport::isDesktopLeftover(name) || FileTree::isLink(old) || old.isShortcut())
                continue;
            if (depth == 0 && LegacyImport::isLeftAloneAtTopLevel(name))
                continue;
            const QString relative = folder.isEmpty() ? name : folder + u'/' + name;
            // The jars this launcher manages are its own business.
            if (depth == 1 && folder == "mods"_L1 && LegacyImport::isManagedJar(name))
                continue;
            const QFileInfo ours(m_gameDir + u'/' + relative);
            // Where ours has no such folder, nothing below could match. Where ours is a link it is
            // not entered, so nothing is replaced through it.
            if (old.isDir()) {
                if (isRealFolder(ours))
                    visit(relative, depth + 1);
            } else if (old.isFile() && isPlainFile(ours) && !sameContent(ours, old)
                       && LegacyImport::shouldRestore(timesOf(ours), timesOf(old), m_importTime)) {
                restore(relative, ours, old);
            }
        }
    }

    // The order matters: backup first, then the full copy beside the target, then the swap. A step
    // that fails ends the restore with ours still in place and the path not listed; a backup made
    // by then stays.
    void restore(const QString &relative, const QFileInfo &ours, const QFileInfo &old)
    {
        if (m_dryRun) {
            qInfo("LEGACY_RECONCILE would restore %s (ours %lld B %s, old %lld B %s)",
                  qPrintable(relative), ours.size(),
                  qPrintable(ours.lastModified().toString(Qt::ISODate)), old.size(),
                  qPrintable(old.lastModified().toString(Qt::ISODate)));
            // Listed all the same, so a dry run returns the paths a real pass would try to
            // restore.
            m_restored.append(relative);
            return;
        }
        const QString path = ours.filePath();
        const QString backup = path + u".bak-"_s + m_stamp;
        if (FileTree::entryExists(backup) || !QFile::copy(path, backup))
            return;
        const QString temporary = path + u".halvoran-tmp"_s;
        // QFile::copy refuses an existing target, so a temporary left by an ended run would block
        // this restore.
        QFile::remove(temporary);
        if (!QFile::copy(old.filePath(), temporary))
            return;
        // The restored file keeps the old modification time, which later comparisons go by.
        // Setting it needs an open file, and ReadWrite opens without emptying it. If the open
        // fails, the restore goes on with the time the copy got.
        QFile copy(temporary);
        if (copy.open(QIODevice::ReadWrite))
            copy.setFileTime(old.lastModified(), QFileDevice::FileModificationTime);
        copy.close();
        // One step: ours is either still in place or replaced, never missing.
        if (!Platform::replaceFile(temporary, path)) {
            QFile::remove(temporary);
            return;
        }
        m_restored.append(relative);
    }

    const QString m_oldGameDir;
    const QString m_gameDir;
    const QDateTime m_importTime;
    const QString m_stamp; // shared by every backup of one pass
    const bool m_dryRun;
    QStringList m_restored;
};

} // namespace

namespace LegacyImport {

bool shouldRestore(const FileTimes &ours, const FileTimes &old, const QDateTime &importTime)
{
    // An import at 12:00:00 gives 11:59:00: a file of ours born at 11:58:30 can predate the
    // import, one born at 11:59:20 cannot.
    const QDateTime threshold = importTime.addSecs(-importMarginSeconds);
    bool oursPredatesImport = false;
    if (ours.created.isValid()) {
        // Birth times at most a second apart mark ours as the import's copy, as with 10:00:00.0
        // and 10:00:00.8. Its early birth then says nothing about who wrote it, and only a newer
        // old file can replace it.
        const bool importsCopy =
            old.created.isValid() && qAbs(ours.created.msecsTo(old.created)) <= sameCopyMarginMs;
        oursPredatesImport = !importsCopy && ours.created < threshold;
    } else {
        // With no birth time for ours, a modification time close to the old file's is what tells a
        // copy that kept its time from a file written here before the import.
        oursPredatesImport = ours.modified < threshold
                             && qAbs(ours.modified.secsTo(old.modified)) > newerMarginSeconds;
    }
    // Enough by itself, even for the import's own copy: with ours at 10:00:00, an old file of
    // 10:00:05 is newer and one of 10:00:02 is not.
    const bool oldIsNewer = old.modified > ours.modified.addSecs(newerMarginSeconds);
    return oursPredatesImport || oldIsNewer;
}

QStringList reconcile(const QString &legacyDir, bool force)
{
    const QString markerPath = LegacyImport::markerPath();
    std::optional<QJsonObject> marker = readJsonFile(markerPath);
    if (!marker)
        return {};
    if (!force && marker->value("reconcile"_L1).toInt() > 0)
        return {};
    const QString source = legacyDir.isEmpty() ? marker->value("source"_L1).toString()
                                               : FileTree::absoluteCleanPath(legacyDir);
    QString mainInstance = marker->value("mainInstance"_L1).toString();
    if (mainInstance.isEmpty())
        mainInstance = findMainInstance(source);
    // A marker without a readable "at" falls back to the time its file was last written, which has
    // to be read before the marker is written again below.
    QDateTime importTime = QDateTime::fromString(marker->value("at"_L1).toString(), Qt::ISODate);
    if (!importTime.isValid())
        importTime = QFileInfo(markerPath).lastModified();

    // The data folder is no previous launcher: its own instances must not be restored from.
    QStringList restored;
    if (!source.isEmpty() && QFileInfo(source).isDir() && !mainInstance.isEmpty()
        && QDir(source) != QDir(Paths::dataDir()))
        restored = reconcileAt(source, mainInstance, importTime);

    // Recorded even when nothing was restored or the old folder is gone, so later starts skip the
    // pass unless forced. The marker's other values are kept, since the object that was read is
    // written back.
    if (!isDryRun()) {
        marker->insert("reconcile"_L1, 1);
        marker->insert("reconcileAt"_L1, QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        marker->insert("reconcileRestored"_L1, QJsonArray::fromStringList(restored));
        writeJsonFile(markerPath, *marker);
    }
    return restored;
}

QStringList reconcileAt(const QString &legacyDir, const QString &mainInstance,
                        const QDateTime &importTime)
{
    // The name comes from a file; only a listed instance keeps it inside the old folder.
    if (!listOldInstances(legacyDir).contains(mainInstance))
        return {};
    const QString oldGameDir = gameFolderOf(legacyDir + u"/instances/"_s + mainInstance);
    const QString gameDir = Paths::defaultGameDir();
    // defaultGameDir() creates the folder on request, so this catches one that could not be made.
    if (oldGameDir.isEmpty() || !QFileInfo(gameDir).isDir())
        return {};
    const QStringList restored = Pass(oldGameDir, gameDir, importTime).run();
    if (!restored.isEmpty()) {
        qInfo("LEGACY_RECONCILE restored %d file(s) from %s: %s", static_cast<int>(restored.size()),
              qPrintable(mainInstance), qPrintable(restored.join(u", "_s)));
    }
    return restored;
}

} // namespace LegacyImport
