/*
 * Builds a new instance from a modpack inside a work folder and hands it over once it is complete.
 * The steps form an asynchronous chain: the archive is fetched, its index read, its versions
 * checked with Fabric, its folders made, its files downloaded several at a time, its overrides
 * applied and the instance moved out. A step either leads to the next or ends in fail(). Single
 * files that fail are counted and reported, while a host that is down ends the whole install. Slow
 * disk work runs on workers that get copies; the members stay with this object's thread.
 */
#include "content/ModpackInstall.h"

#include "archive/ZipReader.h"
#include "content/ContentDownload.h"
#include "content/ModrinthService.h"
#include "content/PackOverrides.h"
#include "content/PackPaths.h"
#include "content/PackWorkFolder.h"
#include "core/BackgroundTask.h"
#include "core/CountedText.h"
#include "core/FileTree.h"
#include "core/InstanceCreation.h"
#include "game/VersionLists.h"
#include "net/HttpFetch.h"
#include "net/RetrySchedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString packPathIn(const QString &workFolder)
{
    return workFolder + u"/pack.mrpack"_s;
}

// What the work folder's archive says, read on a worker.
struct PackReading {
    ZipEntryRead indexRead = ZipEntryRead::Missing;
    ModpackIndex index;
};

// The pack's files for the game folder and whether each one's folder is there, worked out on
// a worker: a pack may list thousands.
struct PackFiles {
    QString gameFolderError; // the system's reason the game folder wasn't made, or empty
    QList<ModpackIndex::Job> jobs;
    QStringList folderErrors; // one per job: the system's reason its folder wasn't made, or empty
};

// The system's reason when folder can't be made, else empty.
QString folderError(const QString &folder)
{
    QString error;
    return FileTree::makePath(folder, &error) ? QString() : error;
}

// A failure for mods/ returns without jobs, as the game folder itself can't be made then. A
// failure for one file's folder is only noted, so the pack's other files still go ahead.
PackFiles prepareFiles(const ModpackIndex &index, const QString &gameDir)
{
    PackFiles files;
    files.gameFolderError = folderError(gameDir + u"/mods"_s);
    if (!files.gameFolderError.isEmpty())
        return files;
    files.jobs = index.jobs(gameDir);
    QHash<QString, QString> made; // many files share a folder
    for (const ModpackIndex::Job &job : std::as_const(files.jobs)) {
        const QString folder = QFileInfo(job.path).path();
        auto known = made.constFind(folder);
        // The outcome is remembered for each folder, a failure included: 300 files in mods/ cost
        // one attempt, not 300.
        if (known == made.cend())
            known = made.insert(folder, folderError(folder));
        files.folderErrors.append(*known);
    }
    return files;
}

} // namespace

ModpackInstall::ModpackInstall(QNetworkAccessManager *network, Host host, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_host(std::move(host))
{
}

// Done by hand because QObject deletes its children only after this class's members are gone, and
// m_work with its lock would go before the transfers.
ModpackInstall::~ModpackInstall()
{
    // The transfers end, and their ".part" files go, while the work folder is still locked.
    qDeleteAll(findChildren<ContentDownload *>(Qt::FindDirectChildrenOnly));
}

// Even a refusal found at once goes through fail(), which reports from the event loop, so done
// doesn't run before start() has returned.
void ModpackInstall::start(const QJsonObject &hit, const QJsonObject &version, Done done)
{
    m_done = std::move(done);
    m_hit = hit;
    m_title = hit.value("title"_L1).toString();
    const QJsonObject file = ModrinthService::primaryFile(version.value("files"_L1).toArray());
    const QUrl url(file.value("url"_L1).toString());
    if (!ModrinthService::isCdnAddress(url.toString())
        || !file.value("filename"_L1).toString().endsWith(".mrpack"_L1)) {
        fail(tr("%1 isn't a Modrinth pack file.").arg(m_title));
        return;
    }
    QString reason;
    m_work = PackWorkFolder::create(Instances::instancesDir(), &reason);
    if (!m_work) {
        fail(reason.isEmpty() ? tr("Couldn't save %1.").arg(m_title)
                              : tr("Couldn't save %1: %2.").arg(m_title, reason));
        return;
    }
    m_host.progress(tr("Downloading %1…").arg(m_title), 0, 0);
    ContentDownload *download = newDownload();
    // Asked again like the pack's files, within the time a host that fails is given.
    download->setGiveUpAfter(m_timings.hostGiveUpMs);
    download->start(
        {.url = url,
         .target = packPathIn(m_work->path()),
         .sha1 = file.value("hashes"_L1).toObject().value("sha1"_L1).toString(),
         .sizeCap = ContentDownload::capFor(file.value("size"_L1).toInteger()),
         .redirectAllowed = {}},
        {}, [this, download](ContentDownload::Status status, const QString &detail) {
            download->deleteLater();
            switch (status) {
            case ContentDownload::Status::Saved:
                onPackSaved();
                return;
            case ContentDownload::Status::WriteFailed:
                fail(tr("Couldn't save %1: %2.").arg(m_title, detail));
                return;
            default:
                fail(download->hostFailure()
                         ? download->hostFailure()->hostText()
                         : tr("Download of %1 failed: %2.").arg(m_title, detail));
                return;
            }
        });
}

void ModpackInstall::onPackSaved()
{
    runInBackground<PackReading>(
        this,
        [pack = packPathIn(m_work->path())] {
            // parse() runs even when nothing was read: an empty text gives an empty index, and the
            // handler looks at indexRead before it uses the index.
            PackReading reading;
            QByteArray json;
            reading.indexRead = tryReadZipEntry(pack, u"modrinth.index.json"_s, &json);
            reading.index = ModpackIndex::parse(json);
            return reading;
        },
        [this](const PackReading &reading) {
            switch (reading.indexRead) {
            case ZipEntryRead::Read:
                break;
            case ZipEntryRead::Missing:
                fail(tr("%1 has no modrinth.index.json.").arg(m_title));
                return;
            case ZipEntryRead::TooLarge:
                fail(tr("%1 has a modrinth.index.json too large for any pack Halvoran installs.")
                         .arg(m_title));
                return;
            case ZipEntryRead::Damaged:
                fail(tr("%1 has a damaged modrinth.index.json.").arg(m_title));
                return;
            }
            // Judged before the bounds, so a pack for another loader is told so even when its file
            // list is also too long.
            if (!reading.index.isFabricPack()) {
                fail(tr("%1 isn't a Fabric pack, so Halvoran can't run it yet.").arg(m_title));
                return;
            }
            switch (reading.index.exceededLimit()) {
            case ModpackIndex::Limit::FileCount:
                fail(tr("%1 lists more than %2 files, more than any pack Halvoran installs.")
                         .arg(m_title)
                         .arg(ModpackIndex::maxFiles));
                return;
            case ModpackIndex::Limit::PathLength:
                fail(tr("%1 names a file whose path is too long to save.").arg(m_title));
                return;
            case ModpackIndex::Limit::None:
                break;
            }
            checkVersions(reading.index);
        });
}

// The versions go into the new instance's files and, at Play, into addresses: a pack may only
// name what Fabric really offers.
void ModpackInstall::checkVersions(const ModpackIndex &index)
{
    const QString game = index.gameVersion();
    const QString loader = index.loaderVersion();
    // Both versions are tested as text before game is handed to the lookup below. The loader
    // version must then also appear in the list that comes back.
    if (!VersionLists::isSafeGameVersion(game)) {
        fail(tr("%1 names an invalid Minecraft version.").arg(m_title));
        return;
    }
    if (!VersionLists::isSafeGameVersion(loader)) {
        fail(tr("%1 names an invalid Fabric Loader version.").arg(m_title));
        return;
    }
    // Fits fetchWithRetry() to the callback VersionLists expects, which takes only success and
    // body. The network pointer is copied, so the function doesn't depend on this object.
    const VersionLists::Get get =
        [network = m_network](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
            fetchWithRetry(
                network, url,
                [done = std::move(done)](const RequestOutcome &outcome, const QByteArray &body) {
                    done(outcome.succeeded(), body);
                });
        };
    VersionLists::fetchFabricLoadersFor(
        get, game, this,
        [this, index, game, loader](bool ok, const QList<VersionLists::FabricVersion> &loaders,
                                    const QString &error) {
            if (!ok) {
                fail(error);
                return;
            }
            // An empty list with ok set is an answer and not a failed request: there is no loader
            // for this game version, which calls for its own message.
            if (loaders.isEmpty()) {
                fail(tr("%1 needs Minecraft %2, which Fabric doesn't support.").arg(m_title, game));
                return;
            }
            if (!VersionLists::versionSet(loaders).contains(loader)) {
                fail(tr("%1 needs Fabric Loader %2, which isn't available for Minecraft %3.")
                         .arg(m_title, loader, game));
                return;
            }
            buildInstance(index);
        });
}

void ModpackInstall::buildInstance(const ModpackIndex &index)
{
    m_request.name = m_title;
    m_request.mcVersion = index.gameVersion();
    m_request.loader = u"fabric"_s;
    m_request.loaderVersion = index.loaderVersion();
    m_request.iconKey = u"file"_s;
    m_request.source = u"modrinth:"_s + m_hit.value("slug"_L1).toString();
    QString error;
    // Asked before the pack's files are fetched, so a request that can't become an instance fails
    // early. placeInstance() uses the same m_request at the end.
    if (!Instances::checkNew(m_request, &error)) {
        fail(error);
        return;
    }
    runInBackground<PackFiles>(
        this, [index, gameDir = gameFolder()] { return prepareFiles(index, gameDir); },
        [this](const PackFiles &files) {
            if (!files.gameFolderError.isEmpty()) {
                fail(tr("Couldn't create the instance folder: %1.").arg(files.gameFolderError));
                return;
            }
            // The two lists run in parallel: entry n of m_folderErrors belongs to job n, and
            // m_next walks both.
            m_jobs = files.jobs;
            m_folderErrors = files.folderErrors;
            m_delivery.start(m_timings.hostGiveUpMs, m_timings.quietSpellMs);
            fetchMore();
        });
}

// Runs once at the start and again whenever a file has settled. It fills the free places, reports
// progress and, when no file is left, decides how the install ends. A file waiting for its next
// attempt keeps its place: with three in flight and two waiting, five places are taken.
void ModpackInstall::fetchMore()
{
    // A loop, never a recursion through the files: thousands of them may fail here in a row.
    while (!m_givenUp && m_inFlight.size() + m_retrying < parallelFiles
           && m_next < m_jobs.size()) {
        const qsizetype next = m_next++;
        if (const QString &whyNot = m_folderErrors.at(next); whyNot.isEmpty())
            startFile(m_jobs.at(next));
        else
            settle(m_jobs.at(next), tr("its folder can't be created (%1)").arg(whyNot));
    }
    if (m_givenUp)
        return;
    m_host.progress(tr("Installing %1 %2/%3").arg(m_title).arg(m_settled).arg(m_jobs.size()),
                    int(m_settled), int(m_jobs.size()));
    // The second test covers files waiting between attempts, which aren't in m_inFlight. A pack
    // without files has 0 of 0 settled and goes straight on to its overrides.
    if (!m_inFlight.isEmpty() || m_settled < m_jobs.size())
        return;
    if (const QString unreached = unreachedHostMessage(); !unreached.isEmpty()) {
        fail(unreached);
        return;
    }
    finishFiles();
}

void ModpackInstall::startFile(const ModpackIndex::Job &job)
{
    // A repeated attempt comes through here too and finds the schedule of the first one, so the
    // limits apply to the file's attempts together and don't begin anew each time.
    if (!m_schedules.contains(job.path)) {
        RetrySchedule &schedule = m_schedules[job.path];
        schedule = RetrySchedule(job.url.fileName(QUrl::FullyDecoded),
                                 {.attemptMs = m_timings.silenceLimitMs}, currentRetryNoticeHook(),
                                 {.manager = m_network});
        schedule.start();
    }
    // Shared because m_inFlight, the data watch and the end handler all hold it: what the watch
    // notes during the transfer is what onFileDone() later judges.
    auto flow = std::make_shared<HostDelivery::Flow>(m_delivery.begin(job.url.host()));
    m_inFlight.append(flow);
    ContentDownload *download = newDownload();
    // Asked again here, between attempts: a host that went down ends the install instead.
    download->setAttempts(1);
    download->setDataWatch(
        [this, flow](qint64 received) { m_delivery.noteData(*flow, received); });
    download->start(
        {.url = job.url,
         .target = job.path,
         .sha1 = job.sha1,
         .sizeCap = ContentDownload::capFor(job.size),
         .redirectAllowed = &PackPaths::isAllowedFileUrl},
        {}, [this, download, job, flow](ContentDownload::Status status, const QString &detail) {
            download->deleteLater();
            // Taken out before onFileDone(), which may call fetchMore(): that counts m_inFlight to
            // find free places and to see whether the install is finished.
            m_inFlight.removeOne(flow);
            onFileDone(job, status, detail, download->hostFailure(), *flow);
        });
}

// Ends one attempt: the file settles as saved or failed, waits for another attempt, or takes the
// whole install down. Only a settled file reaches the last two lines, which drop its schedule and
// give its place to the next file. The other ways return early.
void ModpackInstall::onFileDone(const ModpackIndex::Job &job, ContentDownload::Status status,
                                const QString &detail,
                                const std::optional<RequestOutcome> &hostFailure,
                                const HostDelivery::Flow &flow)
{
    // fail() deletes the downloads only later, from the event loop, so one may still end in
    // between. It must not settle a file or start another.
    if (m_givenUp)
        return;
    const QString host = job.url.host();
    RetrySchedule &schedule = m_schedules[job.path];
    if (status == ContentDownload::Status::Saved) {
        m_delivery.noteDelivered(host);
        schedule.succeeded();
        settle(job, {});
    } else if (hostFailure) {
        // Waiting out every file on a host that is down would keep the player for minutes.
        if (m_delivery.isDown(host)) {
            schedule.giveUp(hostFailure->hostText());
            fail(hostFailure->hostText());
            return;
        }
        // A busy, silent or trickling host is asked again under the launcher's one retry
        // schedule, as the game files are, while an attempt can still end before the host
        // counts as down.
        schedule.hostFailed(m_delivery, flow);
        if (const std::optional<int> wait = schedule.retryAfter(*hostFailure)) {
            // While it waits, the file counts here and not in m_inFlight, and its schedule stays
            // in m_schedules. The timer has this object as its context, so it doesn't fire once
            // the object is gone.
            ++m_retrying;
            QTimer::singleShot(*wait, Qt::PreciseTimer, this, [this, job] {
                --m_retrying;
                if (!m_givenUp)
                    startFile(job);
            });
            return;
        }
        // No further attempt was granted. If the time has run out, the install ends; otherwise
        // only this file fails, and the host's wording is kept for unreachedHostMessage().
        if (schedule.outOfTime()) {
            fail(hostFailure->hostText());
            return;
        }
        settle(job, detail, hostFailure->hostText());
    } else {
        // A failure that isn't the host's gets no second attempt. It settles without a host fault,
        // so unreachedHostMessage() passes over it and the install can still succeed.
        schedule.fail(detail);
        settle(job, detail);
    }
    m_schedules.remove(job.path);
    fetchMore();
}

// reason empty: the file is in place.
void ModpackInstall::settle(const ModpackIndex::Job &job, const QString &reason,
                            const QString &hostFault)
{
    // Failed files count as settled too, since fetchMore() waits until m_settled reaches the
    // number of jobs. Each job must therefore settle exactly once: a second time would end the
    // install early, a missing one would leave it waiting.
    ++m_settled;
    if (reason.isEmpty())
        return;
    qInfo("MODPACK_FILE_FAILED %s: %s", qPrintable(job.path), qPrintable(reason));
    m_failures.insert(job.path, {reason, hostFault});
}

// Why the install ends when a host delivered nothing and its files failed through its fault:
// the first such file in the pack's order tells it. Empty otherwise.
QString ModpackInstall::unreachedHostMessage() const
{
    // Walks m_jobs because the failures themselves don't keep the pack's order. One delivered file
    // is enough to clear a host: if 1 of its 50 files arrived, the other 49 are reported as failed
    // and the instance is still created.
    for (const ModpackIndex::Job &job : m_jobs) {
        const auto failure = m_failures.constFind(job.path);
        if (failure != m_failures.cend() && !failure->hostFault.isEmpty()
            && !m_delivery.hasDelivered(job.url.host()))
            return failure->hostFault;
    }
    return {};
}

void ModpackInstall::finishFiles()
{
    // The folder stays locked until the instance has left it: another launcher starting
    // meanwhile must not take it for a leftover.
    runInBackground<PackOverrides::Result>(
        this,
        [pack = packPathIn(m_work->path()), gameDir = gameFolder()] {
            // Applied once every download has settled, so no transfer writes to the game folder
            // meanwhile. The archive is deleted right after, as no later step reads it.
            const PackOverrides::Result result = PackOverrides::apply(pack, gameDir);
            QFile::remove(pack);
            return result;
        },
        [this](const PackOverrides::Result &overrides) { placeInstance(overrides.failed); });
}

void ModpackInstall::placeInstance(int overridesFailed)
{
    // The first failed file in the pack's order says why; the log has every one.
    QString firstFailure;
    const auto first = std::find_if(m_jobs.cbegin(), m_jobs.cend(), [this](const auto &job) {
        return m_failures.contains(job.path);
    });
    if (first != m_jobs.cend()) {
        // Worked out before removeWorkFolder(), because gameFolder() reads m_work, which is empty
        // afterwards. The relative form shows "mods/a.jar" and not a path in the work folder.
        firstFailure = tr("%1: %2.").arg(QDir(gameFolder()).relativeFilePath(first->path),
                                         m_failures.value(first->path).reason);
    }
    Instances::Info instance;
    QString error;
    // On failure the work folder is still there, and fail() removes it together with the
    // unfinished instance.
    if (!Instances::createFrom(instanceFolder(), m_request, &instance, &error)) {
        fail(error);
        return;
    }
    removeWorkFolder();
    // The icon waits until now because its place, instance.folder, is known only after
    // createFrom(). saveIcon may be unset.
    if (const QString icon = m_hit.value("icon_url"_L1).toString(); !icon.isEmpty() && m_host.saveIcon)
        m_host.saveIcon(icon, instance.folder + u"/icon.png"_s);
    m_host.progress({}, 0, 0);
    // Downloads and overrides are added up: two failed downloads and one failed override are
    // reported as three files. The install still counts as a success.
    const qsizetype failed = m_failures.size() + overridesFailed;
    // One arg() for both: a "%2" in the project's title stays text.
    QString message = failed == 0
                          ? tr("Created %1").arg(m_title)
                          : countedText(failed, tr("Created %1 (%2 file failed to download)"),
                                        tr("Created %1 (%2 files failed to download)"))
                                .arg(m_title, QString::number(failed));
    if (!firstFailure.isEmpty())
        message += u' ' + firstFailure;
    // m_done is emptied before the call, so the result is reported once: a queued fail() that
    // comes later finds nothing to call.
    if (Done done = std::exchange(m_done, nullptr))
        done(true, message, instance);
}

// Does nothing without a work folder, as when start() refuses the pack before making one. The lock
// is given up before the tree is removed, and m_work is reset last because its path is needed
// until then.
void ModpackInstall::removeWorkFolder()
{
    if (!m_work)
        return;
    m_work->release();
    FileTree::removeTree(m_work->path());
    m_work.reset();
}

// The parent matters: the destructor and fail() find the running downloads among this object's
// children, and no other list of them is kept.
ContentDownload *ModpackInstall::newDownload()
{
    auto *download = new ContentDownload(m_network, this);
    download->setSilenceLimit(m_timings.silenceLimitMs);
    return download;
}

// Needs m_work, so it may be called only between a successful create() in start() and
// removeWorkFolder(). The same holds for gameFolder().
QString ModpackInstall::instanceFolder() const
{
    return m_work->path() + u"/instance"_s;
}

QString ModpackInstall::gameFolder() const
{
    return instanceFolder() + u"/minecraft"_s;
}

// Sets m_givenUp at once, so no further file starts, and leaves the cleanup to the event loop. A
// second call does no harm: its turn finds no downloads, no work folder and an empty m_done.
void ModpackInstall::fail(const QString &message)
{
    m_givenUp = true;
    // Later: the caller may be one of the downloads about to go.
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            // The downloads go before the work folder, since they still write their files inside
            // it.
            qDeleteAll(findChildren<ContentDownload *>(Qt::FindDirectChildrenOnly));
            removeWorkFolder();
            m_host.progress({}, 0, 0);
            if (Done done = std::exchange(m_done, nullptr))
                done(false, message, {});
        },
        Qt::QueuedConnection);
}
