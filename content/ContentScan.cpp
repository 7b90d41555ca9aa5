#include "content/ContentScan.h"

#include "content/ContentKinds.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString disabledSuffix = u".disabled"_s;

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
        if (name.startsWith(u'.'))
            continue;
        const bool disabled = name.endsWith(disabledSuffix);
        if (disabled)
            name.chop(disabledSuffix.size());
        name = name.toLower();
        const bool counts = kind == ContentKind::mods
                                ? name.endsWith(".jar"_L1)
                                : name.endsWith(".zip"_L1) || (info.isDir() && !disabled);
        if (!counts)
            continue;
        const bool isFolder = info.isDir();
        out.append({.path = info.absoluteFilePath(),
                    .world = world,
                    .enabled = !disabled,
                    .isFolder = isFolder,
                    .size = isFolder ? 0 : info.size(),
                    .modifiedMs = isFolder ? 0 : info.lastModified().toMSecsSinceEpoch()});
    }
}

QString enabledFileNameLower(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(disabledSuffix))
        name.chop(disabledSuffix.size());
    return name.toLower();
}
