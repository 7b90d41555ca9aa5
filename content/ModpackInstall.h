#pragma once

#include "content/ContentDownload.h"
#include "content/ModpackIndex.h"
#include "core/InstanceRecord.h"
#include "net/HostDelivery.h"
#include "net/RetrySchedule.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class PackWorkFolder;
class QNetworkAccessManager;

// Turns a Modrinth modpack version into a new instance: fetches the ".mrpack" from the CDN into
// a work folder (PackWorkFolder), accepts only a Fabric pack within the index's bounds whose
// game and loader versions Fabric knows, builds the instance inside the work folder (reading the
// index and making the files' folders off the GUI thread), fetches the pack's files a few at a
// time from the allowed hosts (each hash-checked, size-capped and streamed to ".part"), unpacks
// the override folders off the GUI thread, and only then moves the finished instance into place
// and removes the work folder. An install that is cut short (a failure, a quit, a killed
// process) never leaves a listed instance: what it built goes with the work folder.
//
// Files that fail for their own reason (a checksum, a size, a missing file) are counted and each
// logged with its reason; the instance is made even when some fail. A file its host failed
// (no connection, a silent or trickling transfer, a server error or a busy answer) is asked
// again under the launcher's retry schedule (RetrySchedule), on fresh connections after a broken
// one, each retry and the end told as the game files' are, before it counts as failed; so is
// the pack itself. A host that is down ends the whole install
// with one message naming it and how it failed: one that fails again long after it last
// delivered (the game downloads' rule, HostDelivery) or whose next attempt could not end before
// then (unless it delivered until the failure), and one that delivered nothing at all while its
// files failed through its fault (no connection, a silent transfer, a server error), however short
// the pack. An instance without that host's files would only look installed.
//
// One object per install, owned by whoever starts it; GUI thread. done runs exactly once from
// the event loop unless the object is destroyed first.
class ModpackInstall : public QObject
{
public:
    struct Host {
        // The task bar: total 0 shows a busy bar; an empty line hides it.
        std::function<void(const QString &line, int done, int total)> progress;
        // Saves the picture at iconUrl as the new instance's icon file, whenever it arrives.
        std::function<void(const QString &iconUrl, const QString &iconPath)> saveIcon;
    };

    // The install's time limits. Players get the defaults; tests shorten them.
    struct Timings {
        // A transfer that receives nothing this long fails as "timed out".
        int silenceLimitMs = ContentDownload::defaultSilenceLimitMs;
        // A host that fails again this long after its first request or its last delivery (a
        // file, or data that kept flowing) ends the install: with the silence limit, within two
        // minutes of its going quiet.
        int hostGiveUpMs = 60000;
        // A pause in a file's data this long ends its flow; data that has come this long
        // without such a pause is flowing, which counts as delivery.
        int quietSpellMs = 5000;
    };

    // Pack files in flight at once.
    static constexpr int parallelFiles = 4;

    // created: the instance exists (message "Created %1", perhaps with failed files); else
    // message says why nothing was made.
    using Done = std::function<void(bool created, const QString &message,
                                    const Instances::Info &instance)>;

    ModpackInstall(QNetworkAccessManager *network, Host host, QObject *parent = nullptr);
    ~ModpackInstall() override;

    // Before start().
    void setTimings(const Timings &timings) { m_timings = timings; }

    // hit: the search hit ("title", "slug", "icon_url"); version: the chosen Modrinth version.
    void start(const QJsonObject &hit, const QJsonObject &version, Done done);

private:
    void onPackSaved();
    void checkVersions(const ModpackIndex &index);
    void buildInstance(const ModpackIndex &index);
    void fetchMore();
    void startFile(const ModpackIndex::Job &job);
    // hostFailure: how the file's last attempt ended when its host is to blame
    // (ContentDownload::hostFailure); flow: that attempt's data, as its host's clock saw it.
    void onFileDone(const ModpackIndex::Job &job, ContentDownload::Status status,
                    const QString &detail, const std::optional<RequestOutcome> &hostFailure,
                    const HostDelivery::Flow &flow);
    void settle(const ModpackIndex::Job &job, const QString &reason, const QString &hostFault = {});
    QString unreachedHostMessage() const;
    void finishFiles();
    void placeInstance(int overridesFailed);
    void fail(const QString &message);
    void removeWorkFolder();
    ContentDownload *newDownload();
    // The instance being built, inside the work folder, and its game folder.
    QString instanceFolder() const;
    QString gameFolder() const;

    QNetworkAccessManager *m_network;
    Host m_host;
    Timings m_timings;
    Done m_done;
    QString m_title;
    QJsonObject m_hit;
    Instances::NewInstance m_request;
    std::unique_ptr<PackWorkFolder> m_work;
    QList<ModpackIndex::Job> m_jobs;
    QStringList m_folderErrors; // one per job: why its folder wasn't made, or empty
    qsizetype m_next = 0;
    qsizetype m_settled = 0;
    bool m_givenUp = false;
    struct Failure {
        QString reason;
        QString hostFault; // no connection, a silent transfer, a server error: see onFileDone
    };
    QHash<QString, Failure> m_failures;        // a failed job's path -> why
    QHash<QString, RetrySchedule> m_schedules; // a job's path -> its attempts
    int m_retrying = 0;                        // files waiting to be asked again
    HostDelivery m_delivery;
    QList<std::shared_ptr<HostDelivery::Flow>> m_inFlight; // one per file being fetched
};
