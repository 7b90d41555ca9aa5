/*
 * Turns one old instance folder into an own instance in steps that can each be undone: reserve,
 * assemble, mark, rename, read back. copyIn holds a RunningCopy for its whole run, fills a work
 * folder beside the target through copyEntries, writes the marker into it and then moves it to the
 * reserved name. Any failure on the way removes the work folder, so a retry starts afresh. The two
 * sets under runningMutex are the only state shared between threads. They keep copies apart from
 * each other and, through isCopyTarget, from instance creation. copyInBackground wraps the same
 * call for a worker thread.
 */
#include "core/InstanceCopyIn.h"

#include "core/BackgroundTask.h"
#include "core/CountedText.h"
#include "core/FileTree.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/LegacyCopy.h"
#include "core/LegacyFolder.h"
#include "core/OwnedWorkFolder.h"
#include "platform/Platform.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Old folders being copied and the target folders those copies will take. A second copy of
// one old folder would delete the first one's work folder, so it is refused instead.
QMutex runningMutex;
QSet<QString> runningSources;
QSet<QString> runningTargets;

// Holds one source and one target in the running sets for as long as it lives. A claim that was
// refused holds neither.
class RunningCopy
{
public:
    RunningCopy(const QString &source, const QString &plannedFolder)
        : m_source(Instances::normalizedPath(source))
    {
        // One lock spans the check, the claim and the choice of target. Two copies with different
        // sources but the same planned folder therefore get different targets: the second sees the
        // first one's name as taken and moves on to "-2", although nothing is on disk yet.
        const QMutexLocker lock(&runningMutex);
        if (runningSources.contains(m_source))
            return;
        m_claimed = true;
        runningSources.insert(m_source);
        // The callback reads runningTargets directly because the lock is already held; calling
        // isCopyTarget here would wait for runningMutex forever.
        m_target = FileTree::firstFreePath(plannedFolder, [](const QString &candidate) {
            return runningTargets.contains(Instances::normalizedPath(candidate));
        });
        runningTargets.insert(Instances::normalizedPath(m_target));
    }

    ~RunningCopy()
    {
        // A refused claim must not clear the entries, since they belong to the copy that is still
        // running.
        if (!m_claimed)
            return;
        const QMutexLocker lock(&runningMutex);
        runningSources.remove(m_source);
        runningTargets.remove(Instances::normalizedPath(m_target));
    }

    // A second object with the same entries would release them while the first still needs them.
    RunningCopy(const RunningCopy &) = delete;
    RunningCopy &operator=(const RunningCopy &) = delete;

    // False when another copy of the same old folder is running.
    bool claimed() const { return m_claimed; }
    // Empty when claimed() is false.
    QString target() const { return m_target; }

private:
    QString m_source;
    QString m_target;
    bool m_claimed = false;
};

// Asked only for names directly in the old folder; what lies deeper is left to copyFolder.
bool isLeftOutOfCopy(const QString &name)
{
    return name == ".halvoran-managed"_L1 || name == ".DS_Store"_L1;
}

// Copies the old folder's entries into the work folder; returns the failure lines.
QStringList copyEntries(const QString &oldFolder, const QString &workFolder, int &files)
{
    // The failure line makes copyIn give up instead of going on with an empty work folder.
    if (!FileTree::isListable(QFileInfo(oldFolder)))
        return {u"couldn't copy "_s + QFileInfo(oldFolder).fileName()};
    QStringList failures;
    for (const QFileInfo &entry : FileTree::entries(oldFolder)) {
        const QString name = entry.fileName();
        if (isLeftOutOfCopy(name))
            continue;
        const QString destination = workFolder + u'/' + name;
        // isDir() follows links, so a link to a folder has to be told apart here; it goes to
        // copyEntry like a file.
        if (entry.isDir() && !FileTree::isLink(entry)) {
            int copied = 0;
            QStringList errors;
            LegacyImport::copyFolder(entry.filePath(), destination, &copied, &errors, oldFolder);
            files += copied;
            failures += errors;
        } else {
            LegacyImport::Result result;
            QString reason;
            // The line reads "name: reason", or just the name when no reason came back.
            if (!LegacyImport::copyEntry(entry.filePath(), destination, result, oldFolder, &reason))
                failures.append(reason.isEmpty() ? name : name + u": "_s + reason);
            files += result.filesCopied;
        }
    }
    return failures;
}

} // namespace

namespace Instances {

bool copyIn(const Info &pending, Info *out, QString *error)
{
    if (!pending.pending || pending.source.isEmpty() || !QFileInfo(pending.source).isDir()
        || pending.folder.isEmpty())
        return failWith(error, QObject::tr("The old instance folder is gone."));
    // Declared before the work folder and kept until the function returns, so the target stays
    // reserved until after the rename.
    const RunningCopy running(pending.source, pending.folder);
    if (!running.claimed())
        return failWith(error, QObject::tr("This instance is already being copied."));
    const QString target = running.target();

    const QFileInfo targetInfo(target);
    // For a target "Pack-2" this is ".importing-Pack-2" in the same folder, so the final move is a
    // plain rename. Running copies have distinct targets, hence distinct work folders.
    const QString workFolder = targetInfo.path() + u'/' + copyWorkPrefix + targetInfo.fileName();
    FileTree::removeTree(workFolder); // a left-over of an interrupted copy
    // Locked while this copy runs, so a start of the launcher meanwhile leaves it alone.
    OwnedWorkFolder work(workFolder);
    if (!work.make())
        return failWith(error, QObject::tr("Couldn't create the instance folder."));
    // Common way out while the work folder exists. The lock is released first, then the tree is
    // removed, then the error is set.
    const auto fail = [&work, error](const QString &reason) {
        work.release();
        FileTree::removeTree(work.path());
        return failWith(error, reason);
    };

    int files = 0;
    // A single entry that fails gives up the whole copy; the message carries the number of
    // failures and only the first line.
    const QStringList failures = copyEntries(pending.source, workFolder, files);
    if (!failures.isEmpty()) {
        return fail(countedText(failures.size(),
                                QObject::tr("Couldn't copy %1 file from the old instance (%2)."),
                                QObject::tr("Couldn't copy %1 files from the old instance (%2)."))
                        .arg(QString::number(failures.size()), failures.constFirst()));
    }
    // A game folder left out (a link out of the old instance) would give a copy the listing
    // never shows, and a new hidden folder at every retry.
    if (LegacyImport::gameFolderOf(workFolder).isEmpty())
        return fail(QObject::tr("The old instance has no game folder that can be copied."));
    // Written after the entries, because the number of copied files is part of it.
    const QJsonObject marker{{"version"_L1, 1},
                             {"source"_L1, pending.source},
                             {"sourceId"_L1, QFileInfo(pending.source).fileName()},
                             {"copiedAt"_L1, markerTimestamp()},
                             {"files"_L1, files}};
    QString reason;
    if (!writeJsonFile(workFolder + u'/' + markerFileName, marker, Platform::FileAccess::Default,
                       &reason)) {
        // Same clean-up as fail, spelled out because failWriting builds its own message from the
        // file name and the reason.
        work.release();
        FileTree::removeTree(workFolder);
        return failWriting(error, markerFileName, reason);
    }
    // The lock's file must not move into the instance.
    work.release();
    if (!Platform::moveEntry(workFolder, target)) {
        FileTree::removeTree(workFolder);
        return failWith(error, QObject::tr("Couldn't finish copying the instance."));
    }

    qInfo("INSTANCE_COPY %s -> %s (%d files)", qPrintable(pending.source), qPrintable(target),
          files);
    // The record is read from the target after the move, so its paths name the final folder and
    // not the work folder.
    if (out) {
        Info copy;
        copy.id = targetInfo.fileName();
        copy.folder = target;
        copy.gameDir = LegacyImport::gameFolderOf(target);
        copy.source = pending.source;
        readFolder(target, copy);
        *out = copy;
    }
    return true;
}

bool isCopyTarget(const QString &folder)
{
    // Takes runningMutex, so it must not be called while that is held.
    const QMutexLocker lock(&runningMutex);
    return runningTargets.contains(normalizedPath(folder));
}

void copyInBackground(const Info &pending, QObject *context, CopyInDone done)
{
    // Carries the result from the worker to the context's thread, where done is called with its
    // parts.
    struct Outcome {
        bool ok = false;
        Info copy;
        QString error;
    };
    runInBackground<Outcome>(
        context,
        [pending] {
            Outcome outcome;
            outcome.ok = copyIn(pending, &outcome.copy, &outcome.error);
            return outcome;
        },
        [done = std::move(done)](const Outcome &outcome) {
            done(outcome.ok, outcome.copy, outcome.error);
        });
}

} // namespace Instances
