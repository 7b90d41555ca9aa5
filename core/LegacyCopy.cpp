#include "core/LegacyCopy.h"

#include "core/FileTree.h"
#include "core/LegacyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxLinksFollowed = 9;

// Where one copy may still read: the boundary, the folders on the way down to the entry being
// copied (all canonical), and how many links were followed on that way.
struct Walk {
    QString boundary;
    QStringList path;
    int linksFollowed = 0;

    static Walk within(const QString &boundary)
    {
        const QString canonical = QFileInfo(boundary).canonicalFilePath();
        return Walk{canonical, {canonical}, 0};
    }

    Walk entering(const QString &canonicalFolder) const
    {
        Walk inner = *this;
        if (inner.path.isEmpty() || inner.path.constLast() != canonicalFolder)
            inner.path.append(canonicalFolder);
        return inner;
    }

    bool mayFollow(const QString &canonicalTarget) const
    {
        return linksFollowed < maxLinksFollowed && FileTree::isWithin(canonicalTarget, boundary)
               && !path.contains(canonicalTarget);
    }
};

bool isRealFolder(const QFileInfo &entry)
{
    return entry.isDir() && !FileTree::isLink(entry);
}

bool copyEntryIn(const Walk &walk, const QString &source, const QString &destination,
                 LegacyImport::Result &result);

// A pipe, socket or device is no game file, and opening a pipe would wait for a writer: only a
// regular file is copied, anything else counts as done.
bool copyIfFile(const QFileInfo &entry, const QString &destination, LegacyImport::Result &result)
{
    if (!entry.isFile())
        return true;
    if (!QFile::copy(entry.filePath(), destination))
        return false;
    ++result.filesCopied;
    return true;
}

bool copyFolderContents(const Walk &walk, const QString &source, const QString &destination,
                        LegacyImport::Result &result)
{
    if (!QDir().mkpath(destination))
        return false;
    bool complete = true;
    for (const QFileInfo &entry : FileTree::entries(source)) {
        const QString target = destination + u'/' + entry.fileName();
        complete = copyEntryIn(walk, entry.filePath(), target, result) && complete;
    }
    return complete;
}

bool copyLinkTarget(const Walk &walk, const QFileInfo &link, const QString &destination,
                    LegacyImport::Result &result)
{
    const QString target = link.canonicalFilePath();
    if (target.isEmpty())
        return true; // the target is gone
    if (!walk.mayFollow(target)) {
        qInfo("COPY_LINK_SKIPPED %s -> %s", qPrintable(link.filePath()), qPrintable(target));
        return true;
    }
    const QFileInfo resolved(target);
    if (!resolved.isDir())
        return copyIfFile(resolved, destination, result);
    Walk inner = walk.entering(target);
    ++inner.linksFollowed;
    return copyFolderContents(inner, target, destination, result);
}

bool copyEntryIn(const Walk &walk, const QString &source, const QString &destination,
                 LegacyImport::Result &result)
{
    QDir().mkpath(QFileInfo(destination).path());
    const QFileInfo entry(source);
    if (FileTree::isLink(entry))
        return copyLinkTarget(walk, entry, destination, result);
    if (entry.isDir())
        return copyFolderContents(walk.entering(entry.canonicalFilePath()), source, destination,
                                  result);
    return copyIfFile(entry, destination, result);
}

void copyTreeIn(const Walk &walk, const QString &source, const QString &destination,
                const LegacyImport::SkipTest &skip, LegacyImport::Result &result, int depth)
{
    for (const QFileInfo &entry : FileTree::entries(source)) {
        const QString name = entry.fileName();
        if (LegacyImport::isDesktopLeftover(name) || (depth == 0 && skip && skip(name)))
            continue;
        const QString target = destination + u'/' + name;
        if (!FileTree::entryExists(target)) {
            if (!copyEntryIn(walk, entry.filePath(), target, result))
                result.errors.append(u"couldn't copy "_s + name);
        } else if (isRealFolder(entry) && isRealFolder(QFileInfo(target))) {
            copyTreeIn(walk.entering(entry.canonicalFilePath()), entry.filePath(), target, {},
                       result, depth + 1);
        } else {
            ++result.filesKeptExisting;
        }
    }
}

} // namespace

namespace LegacyImport {

bool copyEntry(const QString &source, const QString &destination, Result &result,
               const QString &boundary)
{
    const QString within = boundary.isEmpty() ? QFileInfo(source).path() : boundary;
    return copyEntryIn(Walk::within(within), source, destination, result);
}

void copyTree(const QString &source, const QString &destination, const SkipTest &skip,
              Result &result, int depth, const QString &boundary)
{
    const Walk walk = Walk::within(boundary.isEmpty() ? source : boundary)
                          .entering(QFileInfo(source).canonicalFilePath());
    copyTreeIn(walk, source, destination, skip, result, depth);
}

bool copyFolder(const QString &source, const QString &destination, int *filesCopied,
                QStringList *errors, const QString &boundary)
{
    QDir().mkpath(destination);
    Result result;
    copyTree(source, destination, {}, result, 0, boundary);
    if (filesCopied)
        *filesCopied = result.filesCopied;
    if (errors)
        *errors = result.errors;
    return result.errors.isEmpty();
}

void copyWorlds(const QString &oldGameDir, const QString &label, const QString &newGameDir,
                Result &result)
{
    const QString oldSaves = oldGameDir + u"/saves"_s;
    const QString newSaves = newGameDir + u"/saves"_s;
    QDir().mkpath(newSaves);
    for (const QString &world : QDir(oldSaves).entryList(QDir::Dirs | QDir::NoDotAndDotDot,
                                                         QDir::Name | QDir::IgnoreCase)) {
        QString target = newSaves + u'/' + world;
        if (FileTree::entryExists(target))
            target = newSaves + u'/' + world + u" ("_s + label + u')';
        if (FileTree::entryExists(target)) {
            ++result.filesKeptExisting;
        } else if (!copyEntry(oldSaves + u'/' + world, target, result)) {
            result.errors.append(u"couldn't copy world "_s + world);
        } else if (FileTree::entryExists(target)) {
            ++result.worlds; // a world that is a link left out copied nothing
        }
    }
}

} // namespace LegacyImport
