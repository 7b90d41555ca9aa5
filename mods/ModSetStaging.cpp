#include "mods/ModSetStaging.h"

#include "core/FileTree.h"
#include "mods/HeldModReleases.h"
#include "mods/ModPrepResult.h"
#include "mods/ModSetChoice.h"
#include "mods/ModsManifest.h"
#include "net/FileHash.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QReadWriteLock>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The previous set a swap put aside that came last: the highest time in "current.old-<ms>".
QString newestAsideSet(const QStringList &asides)
{
    const auto time = [](const QString &name) {
        return name.mid(name.indexOf(u'-') + 1).toLongLong();
    };
    return *std::max_element(asides.cbegin(), asides.cend(),
                             [&time](const QString &a, const QString &b) {
                                 return std::pair(time(a), a) < std::pair(time(b), b);
                             });
}

// A release deleted is still known by its jars' bytes, so the jars it placed in instances leave
// when the set no longer applies there. While that cannot be written down the release stays,
// and the next check's clean-up tries again. Returns why it stays, or an empty text.
QString removeHeldSet(const QString &setDir, const QString &dataDir)
{
    QString reason;
    if (ModsManifest held;
        ModsManifest::load(setDir, &held) && !rememberHeldRelease(dataDir, held, &reason))
        return reason;
    FileTree::removeTree(setDir);
    return {};
}

} // namespace

bool copyIdenticalJar(const QStringList &candidates, const QString &sha256, const QString &target)
{
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile() && sameHexDigest(fileSha256(candidate), sha256)
            && QFile::copy(candidate, target))
            return true;
    }
    return false;
}

QString sealStagedSet(const QString &stagingDir, const QByteArray &manifestBody)
{
    const QString manifestPath = modsManifestPath(stagingDir);
    QString reason;
    if (!Platform::writeFileAtomically(manifestPath, manifestBody, Platform::FileAccess::Default,
                                       &reason))
        return u"Couldn't write %1 (%2); using the current mods."_s.arg(manifestPath, reason);
    if (!verifyModSet(stagingDir, nullptr, &reason))
        return u"downloaded set did not verify: %1"_s.arg(reason);
    return {};
}

QString swapInStagedSet(const QString &stagingDir, const QString &dataDir,
                        const FolderRename &rename, QString *note)
{
    const FolderRename move = rename ? rename : [](const QString &from, const QString &to) {
        return Platform::moveEntry(from, to);
    };
    const QString target = downloadedModSetDir(dataDir);
    const QString aside = target + u".old-%1"_s.arg(QDateTime::currentMSecsSinceEpoch());
    bool hadSet = false;
    QString failure;
    {
        const QWriteLocker renaming(&downloadedSetRenameLock());
        hadSet = QFileInfo(target).isDir();
        if (hadSet && !move(target, aside))
            return u"%1 could not be moved aside; the current mods stay in use."_s.arg(target);
        if (!move(stagingDir, target)) {
            if (hadSet && !move(aside, target))
                return u"the new set could not be moved to %1, and the previous set could not be "
                       "moved back from %2."_s.arg(target, aside);
            return u"the new set could not be moved to %1; the current mods stay in use."_s.arg(
                target);
        }
    }
    // Outside the lock: nobody needs the old set any more, and removing it takes a while.
    if (const QString reason = hadSet ? removeHeldSet(aside, dataDir) : QString();
        !reason.isEmpty() && note)
        *note = u"Couldn't write %1 (%2), so the previous Halvoran Client mods stay in %3 until "
                "it can be written."_s.arg(QDir::toNativeSeparators(heldReleasesPath(dataDir)),
                                           reason, QDir::toNativeSeparators(aside));
    return {};
}

void removeLeftovers(const QString &dataDir)
{
    const QDir halvoran(QDir(dataDir).filePath(u"halvoran"_s));
    const auto folders = [&halvoran](const QString &pattern) {
        return halvoran.entryList({pattern}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QStringList leftovers = folders(u".staging-*"_s);
    QStringList asides = folders(u"current.old-*"_s);
    const QString current = downloadedModSetDir(dataDir);
    if (!asides.isEmpty()) {
        const QWriteLocker renaming(&downloadedSetRenameLock());
        if (!QFileInfo::exists(current)) {
            const QString newest = newestAsideSet(asides);
            if (Platform::moveEntry(halvoran.filePath(newest), current))
                asides.removeOne(newest);
            else
                asides.clear();
        }
    }
    // A link among them is removed as a link: what it points to was never the launcher's.
    for (const QString &name : leftovers)
        FileTree::removeTree(halvoran.filePath(name));
    for (const QString &name : std::as_const(asides))
        removeHeldSet(halvoran.filePath(name), dataDir);
}
