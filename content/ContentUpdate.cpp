#include "content/ContentUpdate.h"

#include "content/ContentFileNames.h"
#include "content/ContentTrash.h"
#include "content/ModrinthService.h"
#include "core/BackgroundTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

const QString disabledSuffix = u".disabled"_s;

// Writes the whole body to path; false (and no file left) when that fails.
bool writePart(const QString &path, const QByteArray &body)
{
    QFile part(path);
    const bool written = part.open(QIODevice::WriteOnly | QIODevice::Truncate)
                         && part.write(body) == body.size() && part.flush();
    part.close();
    if (!written)
        QFile::remove(path);
    return written;
}

} // namespace

ContentUpdate::ContentUpdate(ModrinthService &service, QObject *parent)
    : QObject(parent)
    , m_service(service)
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
                      + (oldPath.endsWith(disabledSuffix) ? disabledSuffix : QString());
    return plan;
}

bool ContentUpdate::start(const Plan &plan, const QString &gameDir, RunningCheck running,
                          Done done, QString *refusal)
{
    if (plan.name.isEmpty() || !ModrinthService::isCdnAddress(plan.file.value("url"_L1).toString())) {
        *refusal = tr("That update can't be downloaded here.");
        return false;
    }
    m_service.downloadFile(plan.file, [this, guard = QPointer(this), plan, gameDir,
                                       running = std::move(running), done = std::move(done)](
                                          bool ok, const QByteArray &body, const QString &error) {
        if (!guard)
            return;
        if (!ok) {
            done(false, tr("Update download failed.") + u' ' + error);
            return;
        }
        install(plan, gameDir, body, running, done);
    });
    return true;
}

void ContentUpdate::install(const Plan &plan, const QString &gameDir, const QByteArray &body,
                            RunningCheck running, Done done)
{
    if (running()) {
        done(false, tr("Close Minecraft first."));
        return;
    }
    if (plan.target != plan.oldPath && QFileInfo::exists(plan.target)) {
        done(false, tr("%1 is already there.").arg(plan.name));
        return;
    }
    const QString part = plan.target + u".part"_s;
    runInBackground<bool>(
        this, [part, body] { return writePart(part, body); },
        [plan, gameDir, part, running, done](const bool &written) {
            if (!written) {
                done(false, tr("Couldn't write %1").arg(plan.name));
                return;
            }
            // The game may have started while the file was written.
            if (running()) {
                QFile::remove(part);
                done(false, tr("Close Minecraft first."));
                return;
            }
            QString trashed;
            if (!ContentTrash(gameDir).moveIn(plan.oldPath, &trashed)) {
                QFile::remove(part);
                done(false, tr("Couldn't update %1").arg(plan.name));
                return;
            }
            if (!QFile::rename(part, plan.target)) {
                QFile::remove(part);
                QFile::rename(trashed, plan.oldPath);
                done(false, tr("Couldn't update %1").arg(plan.name));
                return;
            }
            done(true, tr("Updated to %1").arg(plan.name));
        });
}
