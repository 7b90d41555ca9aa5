#include "content/ModpackInstall.h"

#include "archive/ZipReader.h"
#include "content/ContentDownload.h"
#include "content/ModrinthService.h"
#include "content/PackOverrides.h"
#include "content/PackPaths.h"
#include "content/PackWorkFolder.h"
#include "core/BackgroundTask.h"
#include "core/FileTree.h"
#include "core/InstanceCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString packPathIn(const QString &workFolder)
{
    return workFolder + u"/pack.mrpack"_s;
}

// What the work folder's archive says, read on a worker.
struct PackReading {
    bool hasIndex = false;
    ModpackIndex index;
};

} // namespace

ModpackInstall::ModpackInstall(QNetworkAccessManager *network, Host host, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_host(std::move(host))
{
}

ModpackInstall::~ModpackInstall() = default;

void ModpackInstall::start(const QJsonObject &hit, const QJsonObject &version, Done done)
{
    m_done = std::move(done);
    m_hit = hit;
    m_title = hit.value("title"_L1).toString();
    const QJsonObject file = ModrinthService::primaryFile(version.value("files"_L1).toArray());
    if (!ModrinthService::isCdnAddress(file.value("url"_L1).toString())
        || !file.value("filename"_L1).toString().endsWith(".mrpack"_L1)) {
        fail(tr("%1 isn't a Modrinth pack file.").arg(m_title));
        return;
    }
    m_work = PackWorkFolder::create(Instances::instancesDir());
    if (!m_work) {
        fail(tr("Couldn't save %1.").arg(m_title));
        return;
    }
    m_host.progress(tr("Downloading %1…").arg(m_title), 0, 0);
    replaceDownload();
    m_download->start(
        {.url = QUrl(file.value("url"_L1).toString()),
         .target = packPathIn(m_work->path()),
         .sha1 = file.value("hashes"_L1).toObject().value("sha1"_L1).toString(),
         .sizeCap = ContentDownload::capFor(file.value("size"_L1).toInteger()),
         .redirectAllowed = {}},
        {}, [this](ContentDownload::Status status, const QString &) {
            switch (status) {
            case ContentDownload::Status::Saved:
                onPackSaved();
                return;
            case ContentDownload::Status::WriteFailed:
                fail(tr("Couldn't save %1.").arg(m_title));
                return;
            default:
                fail(tr("Download of %1 failed.").arg(m_title));
                return;
            }
        });
}

void ModpackInstall::onPackSaved()
{
    runInBackground<PackReading>(
        this,
        [pack = packPathIn(m_work->path())] {
            PackReading reading;
            QByteArray json;
            reading.hasIndex = readZipEntry(pack, u"modrinth.index.json"_s, &json);
            reading.index = ModpackIndex::parse(json);
            return reading;
        },
        [this](const PackReading &reading) {
            if (!reading.hasIndex) {
                fail(tr("%1 has no modrinth.index.json.").arg(m_title));
                return;
            }
            if (!reading.index.isFabricPack()) {
                fail(tr("%1 isn't a Fabric pack, so Halvoran can't run it yet.").arg(m_title));
                return;
            }
            createInstance(reading.index);
        });
}

void ModpackInstall::createInstance(const ModpackIndex &index)
{
    Instances::NewInstance request;
    request.name = m_title;
    request.mcVersion = index.gameVersion();
    request.loader = u"fabric"_s;
    request.loaderVersion = index.loaderVersion();
    request.iconKey = u"file"_s;
    request.source = u"modrinth:"_s + m_hit.value("slug"_L1).toString();
    QString error;
    if (!Instances::create(request, &m_instance, &error)) {
        fail(error);
        return;
    }
    if (const QString icon = m_hit.value("icon_url"_L1).toString(); !icon.isEmpty() && m_host.saveIcon)
        m_host.saveIcon(icon, m_instance.folder + u"/icon.png"_s);
    m_jobs = index.jobs(m_instance.gameDir);
    fetchNext();
}

void ModpackInstall::fetchNext()
{
    if (m_next >= m_jobs.size()) {
        finishFiles();
        return;
    }
    const ModpackIndex::Job &job = m_jobs.at(m_next);
    m_host.progress(tr("Installing %1 %2/%3").arg(m_title).arg(m_next + 1).arg(m_jobs.size()),
                    m_next, int(m_jobs.size()));
    ++m_next;
    if (!QDir().mkpath(QFileInfo(job.path).path())) {
        ++m_failed;
        QMetaObject::invokeMethod(this, [this] { fetchNext(); }, Qt::QueuedConnection);
        return;
    }
    replaceDownload();
    m_download->start({.url = job.url,
                       .target = job.path,
                       .sha1 = job.sha1,
                       .sizeCap = ContentDownload::capFor(job.size),
                       .redirectAllowed = &PackPaths::isAllowedFileUrl},
                      {}, [this](ContentDownload::Status status, const QString &) {
                          if (status != ContentDownload::Status::Saved)
                              ++m_failed;
                          fetchNext();
                      });
}

void ModpackInstall::finishFiles()
{
    // The folder stays locked until the archive is read: another launcher starting meanwhile
    // must not take it for a leftover.
    runInBackground<PackOverrides::Result>(
        this,
        [pack = packPathIn(m_work->path()), gameDir = m_instance.gameDir] {
            const PackOverrides::Result result = PackOverrides::apply(pack, gameDir);
            QFile::remove(pack);
            return result;
        },
        [this](const PackOverrides::Result &overrides) {
            removeWorkFolder();
            m_failed += overrides.failed;
            m_host.progress({}, 0, 0);
            const QString message =
                m_failed == 0 ? tr("Created %1").arg(m_title)
                : m_failed == 1 ? tr("Created %1 (1 file failed to download)").arg(m_title)
                                : tr("Created %1 (%2 files failed to download)")
                                      .arg(m_title)
                                      .arg(m_failed);
            if (Done done = std::exchange(m_done, nullptr))
                done(true, message, m_instance);
        });
}

void ModpackInstall::removeWorkFolder()
{
    if (!m_work)
        return;
    m_work->release();
    FileTree::removeTree(m_work->path());
    m_work.reset();
}

void ModpackInstall::replaceDownload()
{
    // The old one may be the caller: it goes once its callback has returned.
    if (m_download)
        m_download->deleteLater();
    m_download = new ContentDownload(m_network, this);
}

void ModpackInstall::fail(const QString &message)
{
    removeWorkFolder();
    QMetaObject::invokeMethod(
        this,
        [this, message] {
            m_host.progress({}, 0, 0);
            if (Done done = std::exchange(m_done, nullptr))
                done(false, message, {});
        },
        Qt::QueuedConnection);
}
