#include "content/ContentUpdate.h"

#include "content/ContentDownload.h"
#include "content/ContentFileNames.h"
#include "content/ContentTrash.h"
#include "content/ModrinthService.h"

#include <QFileInfo>
#include <QJsonArray>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What one update has changed or refused right before the rename, for its end.
struct Commit {
    QString trashedOldFile; // where the old file went, to put it back after a failed rename
    QString refusal;        // why the last check said no
};

} // namespace

ContentUpdate::ContentUpdate(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent)
    , m_network(network)
{
}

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
    const auto commit = std::make_shared<Commit>();
    auto *download = new ContentDownload(m_network, this);
    download->start(
        {.url = address,
         .target = plan.target,
         .sha1 = plan.file.value("hashes"_L1).toObject().value("sha1"_L1).toString(),
         .sizeCap = ContentDownload::capFor(plan.file.value("size"_L1).toInteger()),
         .redirectAllowed = {}},
        // The game may have started, or the new name been taken, while the file came in.
        [plan, gameDir, running = std::move(running), commit] {
            if (running()) {
                commit->refusal = tr("Close Minecraft first.");
                return false;
            }
            if (plan.target != plan.oldPath && QFileInfo::exists(plan.target)) {
                commit->refusal = tr("%1 is already there.").arg(plan.name);
                return false;
            }
            QString reason;
            if (!ContentTrash(gameDir).moveIn(plan.oldPath, &commit->trashedOldFile, &reason)) {
                commit->refusal = tr("Couldn't update %1: %2").arg(plan.name, reason);
                return false;
            }
            return true;
        },
        [download, plan, commit, done = std::move(done)](ContentDownload::Status status,
                                                         const QString &detail) {
            download->deleteLater();
            switch (status) {
            case ContentDownload::Status::Saved:
                done(true, tr("Updated to %1").arg(plan.name));
                return;
            case ContentDownload::Status::Withdrawn:
                done(false, commit->refusal);
                return;
            case ContentDownload::Status::WriteFailed: {
                QString message = tr("Couldn't update %1: %2").arg(plan.name, detail);
                if (QString stays;
                    !commit->trashedOldFile.isEmpty()
                    && !ContentTrash::moveBack(commit->trashedOldFile, plan.oldPath, &stays))
                    message = tr("%1. %2").arg(message, stays);
                done(false, message);
                return;
            }
            case ContentDownload::Status::DownloadFailed:
                done(false, download->hostFailure() ? download->hostFailure()->hostText()
                                                    : tr("Update download failed: %1").arg(detail));
                return;
            }
        });
    return true;
}
