/*
 * Swaps one content file for another version of it. plan() works out the names and paths without
 * reading the disk or the network, and start() hands them to one ContentDownload. Two functions
 * given to that download do the delicate part: a last check that can still withdraw the update,
 * then a placement that trades the two files. An end handler turns the download's status into the
 * one message for the caller.
 */
#include "content/ContentUpdate.h"

#include "content/ContentDownload.h"
#include "content/ContentFileNames.h"
#include "content/ContentTrash.h"
#include "content/ModrinthService.h"
#include "content/TrashMoves.h"
#include "platform/Platform.h"

#include <QFileInfo>
#include <QJsonArray>

#include <memory>

using namespace Qt::StringLiterals;

ContentUpdate::ContentUpdate(QNetworkAccessManager *network, TrashMoves &moves, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_moves(moves)
{
}

// An unusable file name leaves target empty, and start() refuses such a plan by its empty name.
// For an old file "mods/a-1.jar.disabled" and a version file "a-2.jar", target is the absolute
// path of "mods/a-2.jar.disabled".
ContentUpdate::Plan ContentUpdate::plan(const QString &oldPath, const QJsonObject &version)
{
    Plan plan;
    plan.file = ModrinthService::primaryFile(version.value("files"_L1).toArray());
    plan.name = sanitizeFileName(plan.file.value("filename"_L1).toString());
    plan.oldPath = QFileInfo(oldPath).absoluteFilePath();
    if (!plan.name.isEmpty())
        plan.target = QFileInfo(oldPath).absolutePath() + u'/' + plan.name
                      + (oldPath.endsWith(disabledSuffix) ? disabledSuffix : QLatin1StringView());
    return plan;
}

bool ContentUpdate::start(const Plan &plan, const QString &gameDir, RunningCheck running,
                          Done done, QString *refusal)
{
    const QString url = plan.file.value("url"_L1).toString();
    if (plan.name.isEmpty() || !ModrinthService::isCdnAddress(url)) {
        *refusal = tr("That update can't be downloaded here.");
        return false;
    }
    const QUrl address(url);
    // Why the last check said no.
    const auto withdrawn = std::make_shared<QString>();
    auto *download = new ContentDownload(m_network, this);
    // Captures copies and not this, because the placement runs on a worker while the object's
    // members belong to the GUI thread.
    download->setPlacement([gameDir, oldPath = plan.oldPath](
                               const QString &part, const QString &target, QString *reason) {
        QString trashed;
        // The old file has to leave first: when both versions have the same file name, target is
        // oldPath itself, and only this move frees it.
        if (!ContentTrash(gameDir).moveIn(oldPath, &trashed, reason))
            return false;
        QString why;
        if (Platform::moveEntry(part, target, &why))
            return true;
        *reason = tr("the file can't be moved into place (%1)").arg(why);
        // The new file didn't arrive, so the old one goes back. If that fails too, the reason
        // gains a second sentence that says where the old file stays.
        if (QString stays; !ContentTrash::moveBack(trashed, oldPath, &stays))
            *reason = tr("%1. %2").arg(*reason, stays);
        return false;
    });
    download->start(
        {.url = address,
         .target = plan.target,
         .sha1 = plan.file.value("hashes"_L1).toObject().value("sha1"_L1).toString(),
         .sizeCap = ContentDownload::capFor(plan.file.value("size"_L1).toInteger()),
         .redirectAllowed = {}},
        // The game may have started, or the new name been taken, while the file came in.
        [this, plan, gameDir, running = std::move(running), withdrawn] {
            // The check can only answer yes or no, so its reason travels in the shared string,
            // which the end handler reads for Status::Withdrawn.
            if (running()) {
                *withdrawn = tr("Close Minecraft first.");
                return false;
            }
            if (m_moves.isMoving(plan.oldPath)) {
                *withdrawn = TrashMoves::refusal(QFileInfo(plan.oldPath).fileName(),
                                                 TrashMoves::Later::Pointless);
                return false;
            }
            // An unchanged name is no obstacle, since the file found there is the old one about to
            // be moved. Only a different file under the new name stops the update.
            if (plan.target != plan.oldPath && QFileInfo::exists(plan.target)) {
                *withdrawn = tr("%1 is already there.").arg(plan.name);
                return false;
            }
            // Entered after the refusals above and before the placement, so the old path counts as
            // moving by the time the disk changes.
            m_moves.enter(plan.oldPath, gameDir);
            return true;
        },
        [this, download, plan, withdrawn, done = std::move(done)](ContentDownload::Status status,
                                                                  const QString &detail) {
            download->deleteLater();
            m_moves.leave(plan.oldPath);
            switch (status) {
            case ContentDownload::Status::Saved:
                done(true, tr("Updated to %1").arg(plan.name));
                return;
            case ContentDownload::Status::Withdrawn:
                done(false, *withdrawn);
                return;
            case ContentDownload::Status::WriteFailed:
                done(false, tr("Couldn't update %1: %2").arg(plan.name, detail));
                return;
            case ContentDownload::Status::DownloadFailed:
                done(false, download->hostFailure() ? download->hostFailure()->hostText()
                                                    : tr("Update download failed: %1").arg(detail));
                return;
            }
        });
    return true;
}
