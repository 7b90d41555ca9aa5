#include "core/LegacyCopy.h"

#include "core/FileTree.h"
#include "core/LegacyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

constexpr int maxLinksFollowed = 9;

bool isRealFolder(const QFileInfo &entry)
{
    return entry.isDir() && !FileTree::isLink(entry);
}

// "couldn't copy <what>", with what the system said when it said something.
QString failureLine(const QString &what, const QString &reason = {})
{
    const QString line = u"couldn't copy "_s + what;
    return reason.isEmpty() ? line : line + u": "_s + reason;
}

// A copy that fails in several places reports the first reason: one line per entry.
void keepFirst(QString &reason, const QString &text)
{
    if (reason.isEmpty())
        reason = text;
}

// One copy out of the old folder: where it may read, what it adds to the result, and the
// folders it has already copied through a link. Links that fan out to one folder (several
// links to it, at several levels) would otherwise copy it again for every way there.
class TreeCopy
{
public:
    TreeCopy(const QString &boundary, LegacyImport::Result &result)
        : m_boundary(QFileInfo(boundary).canonicalFilePath())
        , m_result(result)
    {
    }

    // On false, reason holds what the system said about the first failure, when it said
    // anything.
    bool copyEntry(const QString &source, const QString &destination, QString &reason)
    {
        return copyEntryIn(start(), source, destination, reason);
    }

    // Merges source into destination; false when source exists but cannot be listed.
    bool copyTree(const QString &source, const QString &destination,
                  const LegacyImport::SkipTest &skip, int depth)
    {
        if (!FileTree::entryExists(source))
            return true;
        const QString canonical = QFileInfo(source).canonicalFilePath();
        if (!isInside(canonical)) {
            leaveOut(source, canonical);
            return true;
        }
        return mergeInto(start().entering(canonical), source, destination, skip, depth);
    }

    // True when folder lies inside the boundary and can be listed. A folder outside is left
    // out; one that cannot be listed adds "couldn't copy <name>" to the errors.
    bool mayList(const QString &folder, const QString &name)
    {
        const QFileInfo entry(folder);
        const QString canonical = entry.canonicalFilePath();
        if (!isInside(canonical)) {
            leaveOut(folder, canonical);
            return false;
        }
        if (FileTree::isListable(entry))
            return true;
        m_result.errors.append(failureLine(name));
        return false;
    }

private:
    // The folders on the way down to the entry being copied (all canonical) and how many links
    // were followed on that way.
    struct Walk {
        QStringList path;
        int linksFollowed = 0;

        Walk entering(const QString &canonicalFolder) const
        {
            Walk inner = *this;
            if (inner.path.isEmpty() || inner.path.constLast() != canonicalFolder)
                inner.path.append(canonicalFolder);
            return inner;
        }
    };

    Walk start() const { return Walk{{m_boundary}, 0}; }

    bool isInside(const QString &canonicalPath) const
    {
        return FileTree::isWithin(canonicalPath, m_boundary);
    }

    static void leaveOut(const QString &path, const QString &target)
    {
        qInfo("COPY_LINK_SKIPPED %s -> %s", qPrintable(path), qPrintable(target));
    }

    // A pipe, socket or device is no game file, and opening a pipe would wait for a writer:
    // only a regular file is copied, anything else counts as done.
    bool copyIfFile(const QFileInfo &entry, const QString &destination, QString &reason)
    {
        if (!entry.isFile())
            return true;
        QFile file(entry.filePath());
        if (!file.copy(destination)) {
            keepFirst(reason, file.errorString());
            return false;
        }
        ++m_result.filesCopied;
        return true;
    }

    bool copyFolderContents(const Walk &walk, const QString &source, const QString &destination,
                            QString &reason)
    {
        // An unreadable folder copied as an empty one would pass for a complete copy.
        if (!FileTree::isListable(QFileInfo(source)))
            return false;
        QString whyNot;
        if (!FileTree::makePath(destination, &whyNot)) {
            keepFirst(reason, whyNot);
            return false;
        }
        bool complete = true;
        for (const QFileInfo &entry : FileTree::entries(source)) {
            const QString target = destination + u'/' + entry.fileName();
            complete = copyEntryIn(walk, entry.filePath(), target, reason) && complete;
        }
        return complete;
    }

    bool copyLinkTarget(const Walk &walk, const QFileInfo &link, const QString &destination,
                        QString &reason)
    {
        const QString target = link.canonicalFilePath();
        if (target.isEmpty())
            return true; // the target is gone
        if (walk.linksFollowed >= maxLinksFollowed || !isInside(target)
            || walk.path.contains(target) || m_linkedFolders.contains(target)) {
            leaveOut(link.filePath(), target);
            return true;
        }
        const QFileInfo resolved(target);
        if (!resolved.isDir())
            return copyIfFile(resolved, destination, reason);
        m_linkedFolders.insert(target);
        Walk inner = walk.entering(target);
        ++inner.linksFollowed;
        return copyFolderContents(inner, target, destination, reason);
    }

    bool copyEntryIn(const Walk &walk, const QString &source, const QString &destination,
                     QString &reason)
    {
        QDir().mkpath(QFileInfo(destination).path());
        const QFileInfo entry(source);
        if (FileTree::isLink(entry))
            return copyLinkTarget(walk, entry, destination, reason);
        // A real entry can still lie outside when the way to it passed a link.
        const QString canonical = entry.canonicalFilePath();
        if (!isInside(canonical)) {
            leaveOut(source, canonical);
            return true;
        }
        if (entry.isDir())
            return copyFolderContents(walk.entering(canonical), source, destination, reason);
        return copyIfFile(entry, destination, reason);
    }

    bool mergeInto(const Walk &walk, const QString &source, const QString &destination,
                   const LegacyImport::SkipTest &skip, int depth)
    {
        if (!FileTree::isListable(QFileInfo(source)))
            return false;
        for (const QFileInfo &entry : FileTree::entries(source)) {
            const QString name = entry.fileName();
            if (LegacyImport::isDesktopLeftover(name) || (depth == 0 && skip && skip(name)))
                continue;
            const QString target = destination + u'/' + name;
            if (!FileTree::entryExists(target)) {
                QString reason;
                if (!copyEntryIn(walk, entry.filePath(), target, reason))
                    m_result.errors.append(failureLine(name, reason));
            } else if (isRealFolder(entry) && isRealFolder(QFileInfo(target))) {
                if (!mergeInto(walk.entering(entry.canonicalFilePath()), entry.filePath(), target,
                               {}, depth + 1))
                    m_result.errors.append(failureLine(name));
            } else {
                ++m_result.filesKeptExisting;
            }
        }
        return true;
    }

    const QString m_boundary;
    LegacyImport::Result &m_result;
    QSet<QString> m_linkedFolders;
};

// Makes the new game folder's sub-folder name, then hands each entry of the old one that
// filters select to visit, with one copy bounded by boundary (the old sub-folder when empty).
template<typename Visit>
void forEachEntryOf(const QString &name, QDir::Filters filters, const QString &oldGameDir,
                    const QString &newGameDir, LegacyImport::Result &result,
                    const QString &boundary, Visit visit)
{
    const QString oldFolder = oldGameDir + u'/' + name;
    const QString newFolder = newGameDir + u'/' + name;
    QDir().mkpath(newFolder);
    if (!FileTree::entryExists(oldFolder))
        return;
    TreeCopy copy(boundary.isEmpty() ? oldFolder : boundary, result);
    if (!copy.mayList(oldFolder, name))
        return;
    for (const QString &entry :
         QDir(oldFolder).entryList(filters | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
        visit(copy, oldFolder + u'/' + entry, newFolder, entry);
}

} // namespace

namespace LegacyImport {

bool copyEntry(const QString &source, const QString &destination, Result &result,
               const QString &boundary, QString *reason)
{
    const QString within = boundary.isEmpty() ? QFileInfo(source).path() : boundary;
    QString firstReason;
    const bool copied = TreeCopy(within, result).copyEntry(source, destination, firstReason);
    if (reason)
        *reason = firstReason;
    return copied;
}

void copyTree(const QString &source, const QString &destination, const SkipTest &skip,
              Result &result, int depth, const QString &boundary)
{
    if (!TreeCopy(boundary.isEmpty() ? source : boundary, result)
             .copyTree(source, destination, skip, depth))
        result.errors.append(failureLine(QFileInfo(source).fileName()));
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
                Result &result, const QString &boundary)
{
    forEachEntryOf(
        u"saves"_s, QDir::Dirs, oldGameDir, newGameDir, result, boundary,
        [&](TreeCopy &copy, const QString &source, const QString &newSaves, const QString &world) {
            QString target = newSaves + u'/' + world;
            if (FileTree::entryExists(target))
                target = newSaves + u'/' + world + u" ("_s + label + u')';
            QString reason;
            if (FileTree::entryExists(target))
                ++result.filesKeptExisting;
            else if (!copy.copyEntry(source, target, reason))
                result.errors.append(failureLine(u"world "_s + world, reason));
            else if (FileTree::entryExists(target))
                ++result.worlds; // a world that is a link left out copied nothing
        });
}

void copyOwnMods(const QString &oldGameDir, const QString &newGameDir, Result &result,
                 const QString &boundary)
{
    forEachEntryOf(
        u"mods"_s, QDir::AllEntries, oldGameDir, newGameDir, result, boundary,
        [&](TreeCopy &copy, const QString &source, const QString &mods, const QString &name) {
            if (isManagedJar(name) || isDesktopLeftover(name))
                return;
            const QString target = mods + u'/' + name;
            QString reason;
            if (FileTree::entryExists(target))
                ++result.filesKeptExisting;
            else if (!copy.copyEntry(source, target, reason))
                result.errors.append(failureLine(u"mod "_s + name, reason));
            else if (FileTree::entryExists(target))
                ++result.mods; // a left-out link copied nothing
        });
}

} // namespace LegacyImport
