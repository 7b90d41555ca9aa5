#pragma once

#include "mods/ModSetStaging.h"
#include "mods/ModsManifest.h"
#include "mods/RemoteModsManifest.h"
#include "net/HostDelivery.h"
#include "net/RequestOutcome.h"
#include "net/RetryPolicy.h"
#include "net/RetrySchedule.h"
#include "net/ThreadHandoff.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class PartFileWriter;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// Keeps the maker's mod set current and tells which set folder is in use. The main window owns
// the one instance and runs a check at start-up and on request.
//
// A check fetches the published manifest, validates it, compares it with the local set and, when
// the server holds a set that is not older and differs, assembles it in a staging folder (jars
// copied from this computer when identical, else downloaded and verified) and swaps it in as
// "halvoran/current" of the data folder. A failed check never damages the set in use.
//
// GUI thread. Every started check ends with exactly one finished(), right after a progress()
// with the same summary. All its disk work (hashing, copies, removals, the swap) runs on the
// thread pool; destroying the object drops their results, its retry timers and its reply
// handlers, and work already started runs to its end without it.
class HalvoranModSync : public QObject
{
    Q_OBJECT

public:
    // The running update: what is still to be placed and where.
    struct Job {
        QList<ModsManifest::Mod> queue; // mods still to place, in manifest order; head first
        QString stagingDir;             // this run's staging folder; empty until created
        QString localDir;               // the verified local set compared with, else empty
        ModsManifest manifest;          // the server's set
        QByteArray body;                // the manifest bytes exactly as received
    };

    // The time limits of the jar downloads. Players get the defaults; tests shorten them.
    struct Timings {
        int jarTransferTimeoutMs = 30000; // a request without data moving this long fails
        int flowMs = 5000; // data that keeps coming this long counts as the host delivering
        // A host that fails again after delivering nothing this long ends the check, naming it:
        // with the time-out and the retry waits, within two minutes of its going silent.
        int hostGiveUpMs = 60000;
    };

    // network is the window's manager and is not owned (null: checks do nothing); dataDir is
    // the data folder and appSetDir the set folder beside the program. Sends nothing.
    HalvoranModSync(QNetworkAccessManager *network, const QString &dataDir,
                    const QString &appSetDir, QObject *parent = nullptr);
    ~HalvoranModSync() override;

    // Starts a check unless one is running (or still ending) or there is no network manager;
    // returns at once.
    void check();

    // Ends the running check early with ok and summary, leaving the set in use as it was. Work
    // already on the pool is waited for, so finished() may come from the event loop later.
    // Does nothing while no check runs, and comes too late once the new set is being swapped
    // in or the check is ending: that check ends as it would have.
    void abortRun(bool ok, const QString &summary);

    // The folder of the set to use now (chooseModSet), empty when no set verifies; note, when
    // given, receives why a set was passed over. Reads the disk afresh; safe during a sync.
    QString activeModSetDir(QString *note = nullptr) const;
    // The two folders activeModSetDir chooses from, for callers that choose on another thread.
    QString dataDir() const { return m_dataDir; }
    QString appSetDir() const { return m_appSetDir; }

    // HALVORAN_MODS_MANIFEST_URL when it is an http(s) address on a local host, else the
    // built-in manifest address.
    static QUrl manifestUrl();

    // For tests: replaces the folder renames of the swap, which run on the thread pool; an
    // empty function restores the real one.
    void setFolderRenameForTesting(FolderRename rename);
    // For tests: lowers the most a jar whose size the manifest doesn't give may bring from its
    // 256 MiB.
    void setJarSizeLimitForTesting(qint64 bytes);
    // Replaces the time limits; before check().
    void setTimings(const Timings &timings);

Q_SIGNALS:
    void progress(const QString &line);
    // A line for the console about one request of the check: each retry, and after any, how
    // the request ended.
    void notice(const QString &line);
    void finished(bool ok, bool changed, const QString &summary);

private:
    // One jar download in flight.
    struct Download {
        ModsManifest::Mod mod;
        QString target;                         // the jar's path in the staging folder
        std::shared_ptr<PartFileWriter> writer; // streams target + ".part" and hashes it
        qint64 received = 0;                    // bytes the server sent, dropped ones included
        bool paused = false;                    // the writer's backlog is full
        // Why it was aborted here (not writable), not by the host; else empty.
        QString cutOff;
        HostDelivery::Flow flow;
        // How the request ended and where it ended, taken when the reply finished.
        RequestOutcome outcome;
        QUrl finalUrl;
    };
    struct LocalSet;
    struct JarSource;

    bool isTrustedUrl(const QUrl &url) const;
    // A GET as the sync sends it: no User-Agent of its own, redirects followed unless they
    // lead from https to http, HTTP/2 avoided once it has failed twice.
    QNetworkRequest request(const QUrl &url, int transferTimeoutMs) const;
    // A check runs and no end of it has been asked for.
    bool running() const;
    // Emits a status line; false when a receiver ended the check meanwhile.
    bool report(const QString &line);

    void requestManifest();
    void onManifest(QNetworkReply *reply);
    void onLocalSet(const ModsManifest &server, const QByteArray &body, const LocalSet &local);
    void planNewSet(const ModsManifest &server, const QByteArray &body, const QString &localDir);
    // A schedule for one request of the check, told on notice().
    RetrySchedule newSchedule(const QString &subject, int attemptMs);
    // Runs action after wait, unless the check ended meanwhile; false without a wait.
    bool retryLater(std::optional<int> wait, std::function<void()> action);
    // Removes the staging folder on the pool, then ends the check.
    void finish(bool ok, bool changed, const QString &summary);
    void announceEnd(bool ok, bool changed, const QString &summary);

    void fetchNext();
    void onJarSource(const ModsManifest::Mod &mod, const QString &target, const JarSource &source);
    void startDownload(const ModsManifest::Mod &mod, const QString &target,
                       std::shared_ptr<PartFileWriter> writer);
    void readDownload(QNetworkReply *reply);
    void resumeDownload();
    void onDownloadFinished(QNetworkReply *reply);
    void judgeDownload(const Download &download, bool written, const QString &digest);
    void onJarPlaced(const ModsManifest::Mod &mod, bool moved);
    void sealSet();
    void onSealed(const QString &unusable);
    void onSwapped(const QString &failure);

    template<typename Work, typename Then>
    void inBackground(Work work, Then then);
    // Back from pool work: false when an early end was asked for meanwhile, which happens now.
    bool endBackgroundStep();
    // Closes a part file on the pool and ends the background step after it, so the staging
    // folder is never removed under an open file.
    void closeThenEndBackgroundStep(const std::shared_ptr<PartFileWriter> &writer);

    QNetworkAccessManager *m_network;
    QString m_dataDir;
    QString m_appSetDir;
    bool m_busy = false;
    bool m_manifestIsLocal = false;
    Job m_job;
    QPointer<QNetworkReply> m_reply;
    RetrySchedule m_manifestSchedule;
    RetrySchedule m_jarSchedule; // of the jar being downloaded; not started between jars
    TransientState m_transient;

    quint64 m_run = 0; // numbers the checks, so a late timer of an ended one stays silent
    std::unique_ptr<Download> m_download;
    std::shared_ptr<ThreadHandoff> m_handoff;
    bool m_inBackground = false; // pool work of the running check is in flight
    bool m_swapping = false;     // the new set is being swapped in: too late for an early end
    bool m_ending = false;       // the staging folder is being removed before finished()
    // An early end asked for while pool work was in flight; it happens when the work is back.
    std::optional<std::pair<bool, QString>> m_pendingEnd;
    FolderRename m_renameFolder;
    qint64 m_jarSizeLimit = modJarMaxBytes;
    Timings m_timings;
    HostDelivery m_hosts; // the jar hosts of the running check
};

// Runs work on the pool and then(result) back on this object's thread, unless the object is gone
// by then or the check was ended meanwhile.
template<typename Work, typename Then>
void HalvoranModSync::inBackground(Work work, Then then)
{
    m_inBackground = true;
    QThreadPool::globalInstance()->start([this, handoff = m_handoff, work, then] {
        const auto result = work();
        handoff->deliver([this, then, result] {
            if (endBackgroundStep())
                then(result);
        });
    });
}
