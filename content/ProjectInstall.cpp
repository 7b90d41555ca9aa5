/*
 * Carries one install through a chain of asynchronous steps: start() asks for the versions,
 * onVersions() picks a version and its file, withIndex() makes sure the installed index covers
 * this instance and kind, chooseDestination() settles the folder, and download() fetches. Each
 * step leaves what the next needs in the members, so an object serves a single start(). Whichever
 * step ends the chain does so through finish(), which queues the report to the owner. The static
 * functions keep no state and can be asked before an install exists.
 */
#include "content/ProjectInstall.h"

#include "content/ContentDownload.h"
#include "content/ContentFileNames.h"
#include "content/ContentFolders.h"
#include "content/ContentKinds.h"
#include "content/ContentServices.h"
#include "core/BackgroundTask.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString modpackType = u"modpack"_s;
const QString dataPackType = u"datapack"_s;

// One shared entry is enough; an empty list on either side gives false.
bool holdsAny(const QJsonArray &values, const QStringList &wanted)
{
    for (const QJsonValue &value : values)
        if (wanted.contains(value.toString()))
            return true;
    return false;
}

// The folder kind a project's file goes to; data packs go into a world instead.
int folderKindOf(const QString &projectType)
{
    const int kind = kindForProjectType(projectType);
    // Types without a folder of their own are kept with the shaders, out of the worlds.
    return kind == ContentKind::dataPacks && projectType != dataPackType ? ContentKind::shaders
                                                                         : kind;
}

} // namespace

ProjectInstall::ProjectInstall(ContentServices &services, QNetworkAccessManager *network, Host host,
                               QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_network(network)
    , m_host(std::move(host))
{
}

ProjectInstall::~ProjectInstall() = default;

QString ProjectInstall::refusal(const QJsonObject &hit, const Instances::Info &target, bool busy,
                                bool running)
{
    if (busy)
        return tr("Another install is still running.");
    const QString kind = hit.value("_type"_L1).toString();
    // A modpack returns before the checks on target, so a pending or running target doesn't hold
    // it up.
    if (kind == modpackType)
        return {};
    if (target.pending)
        return tr("Copy %1 into Halvoran first.").arg(target.name);
    if (running)
        return tr("Close Minecraft first; files aren't changed while %1 is running.")
            .arg(target.name);
    if (kind == "mod"_L1 && target.loader != "fabric"_L1 && !target.isMain)
        return tr("%1 has no mod loader. Pick a Fabric instance.").arg(target.name);
    return {};
}

QJsonObject ProjectInstall::chooseVersion(const QJsonArray &versions, const QString &projectType,
                                          const QString &gameVersion)
{
    const QStringList loaders = loadersFor(projectType);
    // The order of versions decides, since the first match wins. Game versions are compared as
    // whole strings: for "1.21.1", a version listing only "1.21" is passed over and a later one
    // listing "1.21.1" is returned.
    for (const QJsonValue &value : versions) {
        const QJsonObject version = value.toObject();
        if (!holdsAny(version.value("loaders"_L1).toArray(), loaders)
            && !holdsAny(version.value("mrpack_loaders"_L1).toArray(), loaders))
            continue;
        if (projectType == modpackType || gameVersion.isEmpty()
            || holdsAny(version.value("game_versions"_L1).toArray(), {gameVersion}))
            return version;
    }
    return {};
}

QStringList ProjectInstall::worldsNewestFirst(const QString &gameDir)
{
    QStringList worlds;
    // QDir::Time sorts by modification time, latest first. A missing saves folder gives an empty
    // list, which chooseDestination() reports as having no worlds.
    for (const QFileInfo &world : QDir(gameDir + u"/saves"_s)
                                      .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time))
        worlds.append(world.fileName());
    return worlds;
}

void ProjectInstall::start(const QJsonObject &hit, const Instances::Info &target,
                           const QString &gameVersion, Done done)
{
    m_hit = hit;
    m_kind = hit.value("_type"_L1).toString();
    m_title = hit.value("title"_L1).toString();
    m_target = target;
    m_gameVersion = gameVersion;
    m_done = std::move(done);
    const bool modpack = m_kind == modpackType;
    // A modpack is asked for without loaders or a game version, because chooseVersion() ignores
    // the game version for it and checks the loaders itself. The guard is there because the answer
    // may come after this object was deleted.
    m_services.modrinth.projectVersions(
        hit.value("project_id"_L1).toString(), modpack ? QStringList() : loadersFor(m_kind),
        modpack ? QString() : gameVersion,
        [guard = QPointer(this)](const RequestOutcome &outcome, const QJsonArray &versions) {
            if (guard)
                guard->onVersions(outcome, versions);
        });
}

void ProjectInstall::onVersions(const RequestOutcome &outcome, const QJsonArray &versions)
{
    if (!outcome.succeeded()) {
        finish(End::Failed, OutcomeWords::sentence(outcome, ModrinthService::serviceName()));
        return;
    }
    const QJsonObject version = chooseVersion(versions, m_kind, m_gameVersion);
    if (version.isEmpty()) {
        finish(End::Failed, m_kind == modpackType
                                ? tr("%1 has no Fabric version.").arg(m_title)
                                : tr("%1 has no version for Minecraft %2.").arg(m_title, m_gameVersion));
        return;
    }
    if (m_kind == modpackType) {
        finish(End::ModpackChosen, {}, version);
        return;
    }
    m_file = ModrinthService::primaryFile(version.value("files"_L1).toArray());
    m_fileName = sanitizeFileName(m_file.value("filename"_L1).toString());
    // A file Modrinth gave no checksum for can't be checked, so it isn't fetched at all.
    if (m_fileName.isEmpty() || !ModrinthService::isCdnAddress(m_file.value("url"_L1).toString())
        || m_file.value("hashes"_L1).toObject().value("sha1"_L1).toString().isEmpty()) {
        finish(End::Failed, tr("That file can't be downloaded here."));
        return;
    }
    withIndex([this] { chooseDestination(); });
}

void ProjectInstall::withIndex(std::function<void()> next)
{
    // download() asks this index whether the project is there already, so it has to describe the
    // right instance and kind first. When it does, next runs at once, within this call; otherwise
    // it waits for the scan.
    if (m_services.installed.describes(m_target.id, m_kind)) {
        next();
        return;
    }
    runInBackground<InstalledIndex::Scan>(
        this,
        [kind = m_kind, folder = contentFolder(m_target, kindForProjectType(m_kind))] {
            return InstalledIndex::scanFiles(kind, folder, {});
        },
        [this, next = std::move(next)](const InstalledIndex::Scan &scan) {
            m_services.hashes.store(scan.newHashes);
            m_services.installed.adopt(m_target.id, m_kind, scan, m_services.meta);
            next();
        });
}

void ProjectInstall::chooseDestination()
{
    if (m_kind != dataPackType) {
        download(contentFolder(m_target, folderKindOf(m_kind)));
        return;
    }
    const QString gameDir = contentGameFolder(m_target);
    const QStringList worlds = worldsNewestFirst(gameDir);
    if (worlds.isEmpty()) {
        finish(End::Failed,
               tr("%1 has no worlds yet. Play once and create a world, then add data packs.")
                   .arg(m_target.name));
        return;
    }
    // The choice comes back through a callback, by when this object may be gone. A world "Base"
    // leads to saves/Base/datapacks below gameDir.
    m_host.chooseWorld(m_title, worlds, [guard = QPointer(this), gameDir](const QString &world) {
        if (!guard)
            return;
        if (world.isEmpty())
            guard->finish(End::Dismissed, {});
        else
            guard->download(gameDir + u"/saves/"_s + world + u"/datapacks"_s);
    });
}

void ProjectInstall::download(const QString &folder)
{
    // Missing parents are made too, as a world may not have a datapacks folder yet.
    QDir().mkpath(folder);
    const QString destination = folder + u'/' + m_fileName;
    const QString sha1 = m_file.value("hashes"_L1).toObject().value("sha1"_L1).toString().toLower();
    // Not "already installed": in a moment it is gone.
    for (const QString &copy : {destination, QString(destination + disabledSuffix)})
        if (m_services.trash.isMoving(copy)) {
            finish(End::Failed,
                   TrashMoves::refusal(QFileInfo(copy).fileName(), TrashMoves::Later::TryAgain));
            return;
        }
    // Looks on disk as well as in the index, under both the enabled and the disabled name, so a
    // switched-off copy counts as installed. This has to follow the trash check, because a file on
    // its way out still exists here and would pass for installed.
    if (QFileInfo::exists(destination) || QFileInfo::exists(destination + disabledSuffix)
        || m_services.installed.isInstalled(m_hit, m_kind, sha1, m_fileName)) {
        finish(End::AlreadyInstalled, tr("%1 is already installed.").arg(m_title));
        return;
    }
    m_host.progress(tr("Downloading %1…").arg(m_fileName));
    m_download = new ContentDownload(m_network, this);
    const QUrl url(m_file.value("url"_L1).toString());
    // The game's state is asked for again through the second argument, as the player may have
    // started it since the install began. If it runs by then, the file isn't put in place and the
    // status is Withdrawn.
    m_download->start(
        {.url = url,
         .target = destination,
         .sha1 = sha1,
         .sizeCap = ContentDownload::capFor(m_file.value("size"_L1).toInteger()),
         .redirectAllowed = {}},
        [this] { return !m_host.isRunning(m_target.id); },
        [this, sha1](ContentDownload::Status status, const QString &detail) {
            switch (status) {
            case ContentDownload::Status::Saved:
                // The index learns the file before the end is reported, so it is up to date when
                // done runs.
                m_services.installed.noteInstalled(m_target.id, m_kind, m_fileName, m_hit, sha1);
                finish(End::Installed, tr("Installed %1 into %2").arg(m_title, m_target.name));
                return;
            case ContentDownload::Status::Withdrawn:
                finish(End::Failed, tr("Close Minecraft first."));
                return;
            case ContentDownload::Status::WriteFailed:
                finish(End::Failed, tr("Couldn't save %1: %2.").arg(m_title, detail));
                return;
            case ContentDownload::Status::DownloadFailed:
                finish(End::Failed, m_download->hostFailure()
                                        ? m_download->hostFailure()->hostText()
                                        : tr("Download of %1 failed: %2.").arg(m_title, detail));
                return;
            }
        });
}

// Every end of an install passes through here. The progress line is hidden at once, while done
// waits for the event loop; if this object is deleted before that, Qt drops the queued call and
// done doesn't run.
void ProjectInstall::finish(End end, const QString &message, const QJsonObject &version)
{
    m_host.progress({});
    // Reported from the event loop, so the owner may delete this object in done.
    QMetaObject::invokeMethod(
        this,
        [this, end, message, version] {
            // Taking done out of the member makes a second finish() report nothing, and the local
            // copy keeps the callback alive while it runs, even if it deletes this object.
            if (Done done = std::exchange(m_done, nullptr))
                done(end, message, version);
        },
        Qt::QueuedConnection);
}
