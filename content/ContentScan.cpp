/*
 * Lists content folders and turns each entry that counts into a ContentEntry. scanContent() passes
 * most kinds straight to scanContentFolder(); for data packs it calls it once per world, and all
 * results gather in one list. Names are cut and lower-cased only to judge them, while the stored
 * path stays as on disk.
 */
#include "content/ContentScan.h"

#include "content/ContentFileNames.h"
#include "content/ContentKinds.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QFileInfoList sortedEntries(const QString &folder, QDir::Filters filters)
{
    return QDir(folder).entryInfoList(filters | QDir::NoDotAndDotDot,
                                      QDir::Name | QDir::IgnoreCase);
}

} // namespace

ContentEntries scanContent(const QString &folder, int kind)
{
    ContentEntries entries;
    if (kind != ContentKind::dataPacks) {
        scanContentFolder(entries, kind, folder, {});
        return entries;
    }
    for (const QFileInfo &world : sortedEntries(folder, QDir::Dirs))
        scanContentFolder(entries, kind, world.absoluteFilePath() + u"/datapacks"_s,
                          world.fileName());
    return entries;
}

void scanContentFolder(ContentEntries &out, int kind, const QString &folder, const QString &world)
{
    for (const QFileInfo &info : sortedEntries(folder, QDir::Files | QDir::Dirs)) {
        QString name = info.fileName();
        // On Unix the listing leaves out dot files already, as QDir::Hidden is not asked for; on
        // Windows a leading dot hides nothing, so the check is needed.
        if (name.startsWith(u'.'))
            continue;
        // Must come before the lower-casing, or "a.jar.DISABLED" would pass for a disabled mod.
        const bool disabled = name.endsWith(disabledSuffix);
        if (disabled)
            name.chop(disabledSuffix.size());
        name = name.toLower();
        // "Faithful.zip.disabled" has become "faithful.zip" by now and counts as a pack; a folder
        // "Faithful.disabled" does not.
        const bool counts = kind == ContentKind::mods
                                ? name.endsWith(".jar"_L1)
                                : name.endsWith(".zip"_L1) || (info.isDir() && !disabled);
        if (!counts)
            continue;
        const bool isFolder = info.isDir();
        QString path = info.absoluteFilePath();
        // One call to the system per file and no trip through the local time zone, which cost a
        // mods folder of hundreds more time than reading the folder.
        const Platform::FileStamp stamp =
            isFolder ? Platform::FileStamp{} : Platform::fileStamp(path);
        constexpr qint64 nanosecondsPerMs = 1000000;
        // Integer division cuts toward zero, which is wrong for times before the epoch: -1 ns
        // gives 0 with remainder -1, so 1 is taken off to reach -1. 2500000 ns has a positive
        // remainder and stays 2.
        const qint64 modifiedMs = stamp.modifiedNs / nanosecondsPerMs
                                  - (stamp.modifiedNs % nanosecondsPerMs < 0 ? 1 : 0); // floor
        out.append({.path = std::move(path),
                    .world = world,
                    .enabled = !disabled,
                    .isFolder = isFolder,
                    .size = stamp.size,
                    .modifiedMs = modifiedMs});
    }
}

// "A.jar" and "a.jar.disabled" both give "a.jar", so a file can be matched whether it is on or
// off.
QString enabledFileNameLower(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(disabledSuffix))
        name.chop(disabledSuffix.size());
    return name.toLower();
}
