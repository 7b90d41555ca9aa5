/*
 * Runs a mod-set check as a chain of callbacks on the GUI thread: disk work goes through
 * inBackground(), the request in flight is held in m_reply and waits go through retryLater().
 * check() clears old staging folders, then come the manifest request, its validation, the
 * comparison with the local set and a new staging folder, after which fetchNext() takes over the
 * queue of jars. m_busy, m_inBackground, m_pendingEnd and m_ending record whether a check runs and
 * whether its end must wait. finish() removes the staging folder before announceEnd() emits the
 * closing signals.
 */
#include "mods/HalvoranModSync.h"

#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"
#include "core/FileTree.h"
#include "mods/ModSetChoice.h"
#include "mods/RemoteModsManifest.h"
#include "net/PartFileWriter.h"
#include "net/WatchedRequest.h"

#include <QDateTime>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

constexpr int manifestTransferTimeoutMs = 12000;

// True when both sets hold the same jars: equal file names (letter case counts) with equal
// digests (ignoring case), in any order.
bool sameFiles(const ModsManifest &server, const ModsManifest &local)
{
    // With equal counts, looking up each server jar in the local list is enough, as long as
    // neither list repeats a file.
    if (server.mods.size() != local.mods.size())
        return false;
    return std::all_of(server.mods.cbegin(), server.mods.cend(), [&local](const auto &mod) {
        return std::any_of(local.mods.cbegin(), local.mods.cend(), [&mod](const auto &own) {
            return own.file == mod.file && own.sha256.compare(mod.sha256, Qt::CaseInsensitive) == 0;
        });
    });
}

} // namespace

// The local set the server's set is compared with.
struct HalvoranModSync::LocalSet {
    QString dir; // empty when no local set verifies
    ModsManifest manifest;
};

// Whether the manifest host is local is settled once here; isTrustedUrl() and the manifest
// validation use that answer in later checks.
HalvoranModSync::HalvoranModSync(QNetworkAccessManager *network, const QString &dataDir,
                                 const QString &appSetDir, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_dataDir(dataDir)
    , m_appSetDir(appSetDir)
    , m_manifestIsLocal(isLocalHost(manifestUrl().host(QUrl::FullyDecoded)))
    , m_handoff(ThreadHandoff::create(this))
{
}

HalvoranModSync::~HalvoranModSync()
{
    // Closed first, so that pool work still under way can't deliver its result to an object being
    // torn down.
    m_handoff->close();
    // Closing the part file waits for the disk: the pool does it, and the next check removes
    // the staging folder it lies in.
    if (m_download && m_download->writer)
        m_download->writer->finish([](const PartFileWriter::Outcome &) {});
    if (m_reply) {
        // abort() emits finished() at once, so the handlers must be disconnected before it or they
        // would run inside the destructor.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

QString HalvoranModSync::activeModSetDir(QString *note) const
{
    return chooseModSet(m_appSetDir, m_dataDir, note);
}

QUrl HalvoranModSync::manifestUrl()
{
    const QString override = qEnvironmentVariable(EnvironmentVariables::modsManifestUrl);
    if (!override.isEmpty()) {
        const QUrl url(override, QUrl::TolerantMode);
        if ((url.scheme() == "http"_L1 || url.scheme() == "https"_L1)
            && isLocalHost(url.host(QUrl::FullyDecoded)))
            return url;
    }
    return QUrl(BuiltinSettings::address(BuiltinSettings::Role::ModsManifest), QUrl::TolerantMode);
}

void HalvoranModSync::setFolderRenameForTesting(FolderRename rename)
{
    m_renameFolder = std::move(rename);
}

void HalvoranModSync::setJarSizeLimitForTesting(qint64 bytes)
{
    m_jarSizeLimit = bytes;
}

void HalvoranModSync::setTimings(const Timings &timings)
{
    m_timings = timings;
}

bool HalvoranModSync::isTrustedUrl(const QUrl &url) const
{
    return isTrustedModUrl(url, m_manifestIsLocal);
}

QNetworkRequest HalvoranModSync::request(const QUrl &url, int transferTimeoutMs) const
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    if (m_transient.http2Off)
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    return request;
}

bool HalvoranModSync::running() const
{
    return m_busy && !m_ending && !m_pendingEnd;
}

// Receivers run inside the emit and may call abortRun() or, once that has ended the check, even
// start another. Comparing m_run catches the second case, where running() is true again but for a
// different check. After false the caller must return without touching m_job.
bool HalvoranModSync::report(const QString &line)
{
    const quint64 run = m_run;
    Q_EMIT progress(line);
    return running() && m_run == run;
}

void HalvoranModSync::check()
{
    // m_busy stays set until announceEnd(), so a check whose staging folder is still being removed
    // also blocks a new one.
    if (m_busy || !m_network)
        return;
    m_busy = true;
    ++m_run;
    // Hosts are judged afresh in every check: an earlier check's silence is long past.
    m_hosts.start(m_timings.hostGiveUpMs, m_timings.flowMs);
    inBackground(
        [dataDir = m_dataDir] {
            removeLeftovers(dataDir);
            // inBackground() hands the result of the work to the next step, so the work has to
            // return some value.
            return true;
        },
        [this](bool) {
            if (!report(u"Checking for Halvoran Client updates..."_s))
                return;
            m_manifestSchedule = newSchedule(u"mods manifest"_s, manifestTransferTimeoutMs);
            m_jarSchedule = {};
            requestManifest();
        });
}

// Also serves as the retry action, sending a fresh request each time. The cache attribute bypasses
// Qt's own cache, and the header asks caches along the way to revalidate.
void HalvoranModSync::requestManifest()
{
    QNetworkRequest manifestRequest = request(manifestUrl(), manifestTransferTimeoutMs);
    manifestRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                                 QNetworkRequest::AlwaysNetwork);
    manifestRequest.setRawHeader("Cache-Control", "no-cache");
    QNetworkReply *reply = WatchedRequest::get(m_network, manifestRequest);
    WatchedRequest::capBody(reply, remoteManifestMaxBytes);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onManifest(reply); });
}

// Schedules share m_transient, so what one request teaches about HTTP/2 reaches later ones through
// request(). It isn't reset by check().
RetrySchedule HalvoranModSync::newSchedule(const QString &subject, int attemptMs)
{
    RetrySchedule schedule(subject, {.attemptMs = attemptMs},
                           [this](const QString &line) { Q_EMIT notice(line); },
                           {.manager = m_network, .transient = &m_transient});
    schedule.start();
    return schedule;
}

// An empty wait means no further try, and the caller then ends the check itself. Otherwise the
// timer compares m_run as well as running(), because the check may have ended and another begun
// during the wait.
bool HalvoranModSync::retryLater(std::optional<int> wait, std::function<void()> action)
{
    if (!wait)
        return false;
    const quint64 run = m_run;
    QTimer::singleShot(*wait, Qt::PreciseTimer, this, [this, run, action = std::move(action)] {
        if (running() && m_run == run)
            action();
    });
    return true;
}

void HalvoranModSync::onManifest(QNetworkReply *reply)
{
    reply->deleteLater();
    const RequestOutcome outcome = WatchedRequest::outcome(reply);
    // A manifest past its limit is a wrong one, not one out of reach.
    if (outcome.kind == RequestOutcome::Kind::TooLarge) {
        m_manifestSchedule.fail(outcome.reason);
        finish(false, false, outcome.hostText());
        return;
    }
    if (!outcome.succeeded() || (outcome.status != 0 && outcome.status != 200)) {
        if (retryLater(m_manifestSchedule.retryAfter(outcome, reply),
                       [this] { requestManifest(); }))
            return;
        // An unreachable manifest leaves the sets as they are, without a word.
        finish(true, false, QString());
        return;
    }
    m_manifestSchedule.succeeded();
    // After redirects url() is the address that really answered, so the trust test covers the end
    // of the chain and not just the address asked for.
    if (!isTrustedUrl(reply->url())) {
        finish(false, false, QString());
        return;
    }

    ModsManifest server;
    QByteArray body;
    QString invalid;
    // Reading one byte past the limit keeps a body that is too long from being cut to one that
    // just fits.
    if (!validateRemoteManifest(reply->read(remoteManifestMaxBytes + 1), m_manifestIsLocal, &server,
                                &body, &invalid)) {
        finish(false, false, invalid);
        return;
    }
    // The folders are captured as copies, so the pool thread doesn't touch members of an object
    // that may be destroyed meanwhile.
    inBackground(
        [appSetDir = m_appSetDir, dataDir = m_dataDir] {
            LocalSet local;
            local.dir = chooseModSet(appSetDir, dataDir, nullptr, &local.manifest);
            return local;
        },
        [this, server, body](const LocalSet &local) { onLocalSet(server, body, local); });
}

void HalvoranModSync::onLocalSet(const ModsManifest &server, const QByteArray &body,
                                 const LocalSet &local)
{
    // An older server set is ignored, and an equal release with the same jars needs nothing. An
    // equal release with different jars, a newer one, or the lack of a verified local set leads to
    // planNewSet().
    if (!local.dir.isEmpty()) {
        const int order = compareModRelease(server, local.manifest);
        if (order < 0) {
            finish(true, false,
                   u"Server mods (epoch %1, seq %2) are older than the local set (epoch %3, seq "
                   "%4); keeping the local set."_s.arg(server.epoch)
                       .arg(server.seq)
                       .arg(local.manifest.epoch)
                       .arg(local.manifest.seq));
            return;
        }
        // A newer release with the same jars still changes what the set says (mods to take
        // out, minimum versions, patterns, loader): it is installed, from local copies.
        if (order == 0 && sameFiles(server, local.manifest)) {
            finish(true, false,
                   u"Halvoran Client mods are up to date (epoch %1, seq %2)."_s.arg(server.epoch)
                       .arg(server.seq));
            return;
        }
    }
    planNewSet(server, body, local.dir);
}

void HalvoranModSync::planNewSet(const ModsManifest &server, const QByteArray &body,
                                 const QString &localDir)
{
    m_job = Job();
    m_job.manifest = server;
    m_job.body = body;
    m_job.localDir = localDir;
    // The path is stored before the folder is made, so if the check is ended during that step,
    // finish() still knows what to remove.
    m_job.stagingDir = QDir(m_dataDir).filePath(
        u"halvoran/.staging-%1"_s.arg(QDateTime::currentMSecsSinceEpoch()));
    // A QString, not the lazy concatenation, which would keep a reference to a temporary.
    inBackground(
        [mods = QString(m_job.stagingDir + u"/mods"_s)] { return QDir().mkpath(mods); },
        [this](bool created) {
            if (!created) {
                // Taking the path out of the job keeps it for the message and makes finish() end
                // the check directly, with no removal step.
                const QString stagingDir = std::exchange(m_job.stagingDir, QString());
                finish(false, false,
                       u"Couldn't create %1; using the current mods."_s.arg(stagingDir));
                return;
            }
            // Taken from m_job because the parameter of the same name refers to the caller's
            // object, which is gone when this runs.
            const ModsManifest &server = m_job.manifest;
            m_job.queue = server.mods;
            if (report(u"New Halvoran Client mods available (epoch %1, seq %2)."_s.arg(server.epoch)
                           .arg(server.seq)))
                fetchNext();
        });
}

// The steps build on each other. Dropping the reply stops new data, and closing the part file
// counts as a background step, so the test after it holds the end back in m_pendingEnd.
// endBackgroundStep() then finishes the check. With nothing in flight it ends right here.
void HalvoranModSync::abortRun(bool ok, const QString &summary)
{
    if (!running() || m_swapping)
        return;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    if (m_download) {
        // The writer is taken out before the download is dropped, because it is still needed to
        // close the file.
        const std::shared_ptr<PartFileWriter> writer = std::move(m_download->writer);
        m_download.reset();
        closeThenEndBackgroundStep(writer);
    }
    if (m_inBackground) {
        m_pendingEnd.emplace(ok, summary);
        return;
    }
    finish(ok, false, summary);
}

void HalvoranModSync::finish(bool ok, bool changed, const QString &summary)
{
    // The path must be saved before the job is reset, as the removal needs it.
    const QString stagingDir = std::exchange(m_job.stagingDir, QString());
    m_job = Job();
    if (stagingDir.isEmpty()) {
        announceEnd(ok, changed, summary);
        return;
    }
    // Makes running() false during the removal, so abortRun() has no effect and can't lead to a
    // second end.
    m_ending = true;
    inBackground([stagingDir] { return FileTree::removeTree(stagingDir); },
                 [this, ok, changed, summary](bool) { announceEnd(ok, changed, summary); });
}

void HalvoranModSync::announceEnd(bool ok, bool changed, const QString &summary)
{
    // The flags are cleared before the signals, so a receiver of finished() can call check() right
    // away.
    m_ending = false;
    m_busy = false;
    Q_EMIT progress(summary);
    Q_EMIT finished(ok, changed, summary);
}

bool HalvoranModSync::endBackgroundStep()
{
    // Cleared before finish(), which may start a background step of its own and set it again.
    m_inBackground = false;
    if (!m_pendingEnd)
        return true;
    // Emptying m_pendingEnd first matters because the removal started by finish() comes back
    // through here too. It then finds no pending end, gets true and goes on to announceEnd(). Were
    // the value left in place, finish() would be called again instead.
    const auto [ok, summary] = *std::exchange(m_pendingEnd, std::nullopt);
    finish(ok, false, summary);
    return false;
}

// The flag is set by hand because the writer brings its own callback instead of going through
// inBackground(). The callback holds its own share of the hand-off, which therefore outlives this
// object if need be. How the writing went is ignored.
void HalvoranModSync::closeThenEndBackgroundStep(const std::shared_ptr<PartFileWriter> &writer)
{
    m_inBackground = true;
    writer->finish([this, handoff = m_handoff](const PartFileWriter::Outcome &) {
        handoff->deliver([this] { endBackgroundStep(); });
    });
}
