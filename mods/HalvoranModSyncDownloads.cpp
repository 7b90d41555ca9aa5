// The download phase of a check: placing each jar of the new set in the staging folder, then
// sealing the set and swapping it in.
#include "mods/HalvoranModSync.h"

#include "core/BuiltinSettings.h"
#include "mods/ModSetStaging.h"
#include "mods/RemoteModsManifest.h"
#include "net/FileHash.h"
#include "net/PartFileWriter.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What a reply may hold unread; beyond it the network layer stops reading, so a slow disk holds
// the download back instead of filling memory.
constexpr qint64 replyReadBufferSize = 64 * 1024;

QString sizeText(qint64 size)
{
    return size >= 1 ? u" (%1 MB)"_s.arg(double(size) / 1048576.0, 0, 'f', 1) : QString();
}

// Not a PartFiles name: the part file lies in the sync's own staging folder, beside set jars
// only (all named "*.jar"), never beside a player's file, and goes with that folder; a killed
// run's goes at the next check (removeLeftovers). The fixed name lets each attempt remove the
// one before it.
QString partPath(const QString &target)
{
    return target + u".part"_s;
}

} // namespace

// Where the jar at the head of the queue comes from: copied from this computer, else the part
// file opened for its download.
struct HalvoranModSync::JarSource {
    bool copied = false;
    std::shared_ptr<PartFileWriter> writer;
};

void HalvoranModSync::fetchNext()
{
    if (m_job.queue.isEmpty()) {
        sealSet();
        return;
    }
    const ModsManifest::Mod mod = m_job.queue.first();
    const QString target = QDir(m_job.stagingDir).filePath(u"mods/"_s + mod.file);
    QStringList candidates;
    if (!m_job.localDir.isEmpty())
        candidates.append(QDir(modSetModsDir(m_job.localDir)).filePath(mod.file));
    if (!m_appSetDir.isEmpty())
        candidates.append(QDir(modSetModsDir(m_appSetDir)).filePath(mod.file));
    // Not inBackground(): an opened part file must be closed before the check may end.
    m_inBackground = true;
    QThreadPool::globalInstance()->start([this, handoff = m_handoff, candidates, mod, target] {
        JarSource source;
        // A failed attempt's part file goes first, so it never ends up in the set.
        QFile::remove(partPath(target));
        source.copied = copyIdenticalJar(candidates, mod.sha256, target);
        if (!source.copied)
            source.writer = PartFileWriter::open(partPath(target), QCryptographicHash::Sha256);
        handoff->deliver([this, mod, target, source] { onJarSource(mod, target, source); });
    });
}

void HalvoranModSync::onJarSource(const ModsManifest::Mod &mod, const QString &target,
                                  const JarSource &source)
{
    if (source.writer && m_pendingEnd) {
        closeThenEndBackgroundStep(source.writer);
        return;
    }
    if (!endBackgroundStep())
        return;
    if (!source.copied) {
        startDownload(mod, target, source.writer);
        return;
    }
    if (!report(u"%1 already on this computer."_s.arg(mod.file)))
        return;
    m_job.queue.removeFirst();
    m_jarSchedule = {};
    fetchNext();
}

void HalvoranModSync::startDownload(const ModsManifest::Mod &mod, const QString &target,
                                    std::shared_ptr<PartFileWriter> writer)
{
    if (!writer->isOpen()) {
        if (report(u"Downloading %1%2..."_s.arg(mod.file, sizeText(mod.size))))
            abortRun(false, u"can't write %1"_s.arg(target));
        return;
    }
    // Held before the line goes out: an end that a receiver asks for closes the part file.
    m_download = std::make_unique<Download>();
    m_download->mod = mod;
    m_download->target = target;
    m_download->writer = writer;
    if (!report(u"Downloading %1%2..."_s.arg(mod.file, sizeText(mod.size))))
        return;
    if (m_jarSchedule.attempt() == 0)
        m_jarSchedule = newSchedule(mod.file, m_timings.jarTransferTimeoutMs);
    const QUrl url(mod.url, QUrl::TolerantMode);
    QNetworkReply *reply =
        WatchedRequest::get(m_network, request(url, m_timings.jarTransferTimeoutMs));
    reply->setReadBufferSize(replyReadBufferSize);
    // The jar goes to disk as it comes; the door ends it once it passes its known size, or the
    // jar size limit when the manifest gives none.
    WatchedRequest::capBody(reply, mod.size > 0 ? mod.size : m_jarSizeLimit);
    m_reply = reply;
    m_download->flow = m_hosts.begin(url.host());
    writer->setRoomCallback(
        [this, handoff = m_handoff] { handoff->deliver([this] { resumeDownload(); }); });
    // Data counts as it reaches the reply, also while a slow disk holds the reading back.
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received) {
        if (m_download && received > 0)
            m_hosts.noteData(m_download->flow, received);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { readDownload(reply); });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onDownloadFinished(reply); });
}

void HalvoranModSync::readDownload(QNetworkReply *reply)
{
    if (!m_download || m_download->paused)
        return;
    QByteArray chunk = reply->readAll();
    m_download->received += chunk.size();
    if (m_download->writer->hasFailed()) {
        m_download->cutOff = u"can't write %1"_s.arg(m_download->target);
        reply->abort();
        return;
    }
    if (!m_download->writer->append(std::move(chunk))) {
        m_download->paused = true;
        // The disk holds the body back, not the host.
        WatchedRequest::hold(reply);
    }
}

void HalvoranModSync::resumeDownload()
{
    if (!m_download || !m_download->paused || !m_reply)
        return;
    m_download->paused = false;
    WatchedRequest::resume(m_reply);
    readDownload(m_reply);
}

void HalvoranModSync::onDownloadFinished(QNetworkReply *reply)
{
    const std::unique_ptr<Download> download = std::move(m_download);
    if (const QByteArray rest = reply->isOpen() ? reply->readAll() : QByteArray();
        !rest.isEmpty()) {
        download->received += rest.size();
        download->writer->append(rest);
    }
    download->outcome = WatchedRequest::outcome(reply);
    download->finalUrl = reply->url();
    // The reply itself stays until the download is judged, so that a retry can note its
    // failure in the transient record.
    const std::shared_ptr<PartFileWriter> writer = std::exchange(download->writer, nullptr);
    m_inBackground = true;
    writer->finish(
        [this, handoff = m_handoff, judged = *download](const PartFileWriter::Outcome &outcome) {
            handoff->deliver([this, judged, outcome] {
                if (endBackgroundStep())
                    judgeDownload(judged, outcome.written, outcome.digestHex);
            });
        });
}

void HalvoranModSync::judgeDownload(const Download &download, bool written, const QString &digest)
{
    const QPointer<QNetworkReply> reply = std::exchange(m_reply, nullptr);
    if (reply)
        reply->deleteLater();
    const ModsManifest::Mod &mod = download.mod;
    // The part file goes with the staging folder at the end of the check.
    const auto fail = [this](const QString &summary) { abortRun(false, summary); };
    if (!written) {
        fail(u"can't write %1"_s.arg(download.target));
        return;
    }

    const RequestOutcome &outcome = download.outcome;
    const int status = outcome.status;
    const bool requestFailed = !outcome.succeeded() || (status != 0 && status != 200);
    const bool sizeDiffers = mod.size > 0 && mod.size != download.received;
    const bool digestDiffers = !sameHexDigest(digest, mod.sha256);
    // A jar past its size is a wrong one, asked for again as a mismatch is.
    const bool tooLarge = outcome.kind == RequestOutcome::Kind::TooLarge;
    const bool retryableFailure = requestFailed && (outcome.retryable() || tooLarge);
    const bool hostToBlame = retryableFailure && !tooLarge && download.cutOff.isEmpty();
    // Retrying a host that has long stopped answering would keep the player for minutes.
    if (hostToBlame && m_hosts.isDown(download.flow.host)) {
        m_jarSchedule.giveUp(outcome.hostText());
        fail(outcome.hostText());
        return;
    }
    if (requestFailed || sizeDiffers || digestDiffers) {
        const bool retryable = !requestFailed || retryableFailure;
        const QString reason = !requestFailed              ? u"checksum mismatch"_s
                               : download.cutOff.isEmpty() ? outcome.reason
                                                           : download.cutOff;
        // A host to blame gets the attempts that can end before it counts as down; a wrong
        // jar gets them all.
        if (hostToBlame)
            m_jarSchedule.hostFailed(m_hosts, download.flow);
        else
            m_jarSchedule.hostNotToBlame();
        const std::optional<int> wait = hostToBlame ? m_jarSchedule.retryAfter(outcome, reply)
                                                    : m_jarSchedule.retryAfter(retryable, reason);
        // The retry removes the part file before its own attempt.
        if (retryLater(wait, [this] { fetchNext(); }))
            return;
        if (m_jarSchedule.outOfTime()) {
            fail(outcome.hostText());
            return;
        }
    }

    // A cut made here is told by why it was made; a failure of the host names the host.
    if (outcome.error != QNetworkReply::NoError || tooLarge)
        fail(u"download of %1 failed: %2"_s.arg(
            mod.file, download.cutOff.isEmpty() ? outcome.hostText() : download.cutOff));
    else if (!isTrustedUrl(download.finalUrl))
        fail(u"%1 was redirected off "_s.arg(mod.file) + BuiltinSettings::makerModHost());
    else if (status != 200)
        fail(u"download of %1 answered HTTP %2"_s.arg(mod.file).arg(status));
    else if (sizeDiffers)
        fail(u"%1 is %2 bytes, manifest says %3"_s.arg(mod.file)
                 .arg(download.received)
                 .arg(mod.size));
    else if (digestDiffers)
        fail(u"%1 failed its sha256 check (got %2)"_s.arg(mod.file, digest.left(12)));
    else
        inBackground(
            [part = partPath(download.target), target = download.target] {
                return Platform::replaceFile(part, target);
            },
            [this, mod](bool moved) { onJarPlaced(mod, moved); });
}

void HalvoranModSync::onJarPlaced(const ModsManifest::Mod &mod, bool moved)
{
    if (!moved) {
        abortRun(false, u"couldn't move %1 into place"_s.arg(mod.file));
        return;
    }
    m_hosts.noteDelivered(QUrl(mod.url, QUrl::TolerantMode).host());
    m_jarSchedule.succeeded();
    m_jarSchedule = {};
    m_job.queue.removeFirst();
    fetchNext();
}

void HalvoranModSync::sealSet()
{
    inBackground([stagingDir = m_job.stagingDir,
                  body = m_job.body] { return sealStagedSet(stagingDir, body); },
                 [this](const QString &unusable) { onSealed(unusable); });
}

void HalvoranModSync::onSealed(const QString &unusable)
{
    if (!unusable.isEmpty()) {
        abortRun(false, unusable);
        return;
    }
    m_swapping = true;
    inBackground(
        [stagingDir = m_job.stagingDir, dataDir = m_dataDir, rename = m_renameFolder] {
            QString note;
            QString failure = swapInStagedSet(stagingDir, dataDir, rename, &note);
            return std::pair(failure, note);
        },
        [this](const std::pair<QString, QString> &swap) {
            if (!swap.second.isEmpty())
                Q_EMIT progress(swap.second);
            onSwapped(swap.first);
        });
}

void HalvoranModSync::onSwapped(const QString &failure)
{
    m_swapping = false;
    if (!failure.isEmpty()) {
        abortRun(false, u"Couldn't put the new Halvoran Client mods in place: "_s + failure);
        return;
    }
    // The staging folder is the set in use now and must stay.
    m_job.stagingDir.clear();
    const ModsManifest &set = m_job.manifest;
    const QString release = set.releaseId.isEmpty() ? QString() : u" (%1)"_s.arg(set.releaseId);
    finish(true, true,
           u"Halvoran Client mods updated to epoch %1, seq %2%3."_s.arg(set.epoch).arg(set.seq).arg(
               release));
}
