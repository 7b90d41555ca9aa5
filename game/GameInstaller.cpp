/*
 * Downloads a resolved version's libraries and assets as two branches that run side by side and
 * share one Run, kept alive by the lambdas that capture it. The library branch checks unhashed
 * jars on the pool, downloads its batch, then returns to the pool to check new jars and unpack
 * natives; the asset branch loads the index, then the objects it names. Pool tasks bring their
 * results back through the handoff, and Run is read or changed only in those deliveries and in
 * GUI-thread code. Both branches end in endBranch(), which settles the outcome once and queues the
 * callback.
 */
#include "game/GameInstaller.h"

#include "archive/ZipReader.h"
#include "core/BuiltinSettings.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/PortableNames.h"
#include "game/DocumentPaths.h"
#include "game/LibraryBatch.h"
#include "game/NativesUnpacking.h"
#include "net/Downloader.h"
#include "net/ThreadHandoff.h"
#include "net/WatchedRequest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPointer>
#include <QThreadPool>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// These are the values handed to Downloader::start(). The index batch holds a single job, so 1 is
// enough for it.
constexpr int libraryRequests = 8;
constexpr int indexRequests = 1;
constexpr int assetRequests = 16;

// Removes every jar of the list that is on disk but not a sound archive, so that the batch
// fetches it again; the jars found sound.
QStringList keepSoundJars(const QStringList &jars)
{
    // Absent files are left out of the result too, so after a download "not in the list" means
    // missing or damaged. Given a sound, a broken and an absent jar, this returns the first,
    // deletes the second and passes over the third.
    QStringList sound;
    for (const QString &jar : jars) {
        if (!QFileInfo::exists(jar))
            continue;
        if (verifyZip(jar)) {
            sound.append(jar);
            continue;
        }
        qInfo("INSTALL_DAMAGED_JAR %s", qPrintable(jar));
        QFile::remove(jar);
    }
    return sound;
}

} // namespace

// One call of install() or installAssets(): its callback, the branches still running and the
// batches to stop when one of them fails.
struct GameInstaller::Run {
    Callback callback;
    // Branches that have still to succeed; a failure ends the run whatever the count is.
    int pendingBranches = 0;
    // Set by endBranch() once the outcome is settled. Later steps test it before they start more
    // work, because the other branch may have failed in the meantime.
    bool over = false;
    // Guarded pointers, because a batch is deleted after its own finished signal and then leaves a
    // null entry here.
    QList<QPointer<Downloader>> batches;
    // While the libraries are still coming, asset progress is kept back, so that the one
    // progress line does not jump between the two batches.
    bool holdAssetProgress = false;
    // Only the latest report is kept, as each new one replaces it. Empty while no asset object
    // progress has come in.
    std::optional<std::pair<int, int>> heldAssetProgress; // done, total
};

GameInstaller::GameInstaller(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_handoff(ThreadHandoff::create(this))
{
}

GameInstaller::~GameInstaller()
{
    // Pool tasks share ownership of the handoff, so the object itself is still valid for a task
    // that ends after the installer is gone.
    m_handoff->close();
}

QString GameInstaller::mavenPath(const QString &coordinate)
{
    // "org.lwjgl:lwjgl:3.3.1:natives-linux" gives
    // "org/lwjgl/lwjgl/3.3.1/lwjgl-3.3.1-natives-linux.jar". Dots become slashes in the group
    // only; the version keeps its own.
    const QStringList parts = coordinate.split(u':');
    if (parts.size() < 3)
        return {};
    QString group = parts[0];
    group.replace(u'.', u'/');
    const QString classifier = parts.size() > 3 ? u'-' + parts[3] : QString();
    // One arg() call, so a "%" inside a part is not replaced again.
    const QString path = u"%1/%2/%3/%2-%3%4.jar"_s.arg(group, parts[1], parts[2], classifier);
    return containedRelativePath(path).value_or(QString());
}

void GameInstaller::install(const VersionResolver::Result &version, Callback callback)
{
    auto run = std::make_shared<Run>();
    run->callback = std::move(callback);
    // The version id becomes a folder and a file name below the data folder, so it is checked
    // before a path is built from it.
    if (!PortableNames::isPortable(version.versionId)) {
        run->pendingBranches = 1;
        endBranch(run, false, tr("Invalid game version: %1").arg(version.versionId));
        return;
    }
    // Both branches are counted before either starts: fetchAssets() ends its branch at once when
    // the profile has no index address, and going from 2 to 1 then leaves the run open for the
    // libraries.
    run->pendingBranches = 2;
    run->holdAssetProgress = true;
    fetchLibraries(version, run);
    fetchAssets(version, run);
}

void GameInstaller::installAssets(const VersionResolver::Result &version, Callback callback)
{
    auto run = std::make_shared<Run>();
    run->callback = std::move(callback);
    run->pendingBranches = 1;
    // The version id needs no check here, as fetchAssets() only logs it. Asset progress is not
    // held back either, since no library batch competes for the progress line.
    fetchAssets(version, run);
}

void GameInstaller::endBranch(const std::shared_ptr<Run> &run, bool ok, const QString &error)
{
    // In a run of two branches the first success counts 2 down to 1 and returns, the second
    // reaches 0 and goes on to report. A failure skips the count and goes on at once; any branch
    // that ends later stops at the over flag.
    if (run->over || (ok && --run->pendingBranches > 0))
        return;
    run->over = true;
    for (const QPointer<Downloader> &batch : std::as_const(run->batches)) {
        if (batch)
            batch->deleteLater(); // abandons what it still has in flight
    }
    // Queued, so that the caller never sees its callback inside install().
    QMetaObject::invokeMethod(
        this, [callback = run->callback, ok, error] { callback(ok, error); }, Qt::QueuedConnection);
}

Downloader *GameInstaller::newBatch(const std::shared_ptr<Run> &run)
{
    auto *batch = new Downloader(m_manager, this);
    connect(batch, &Downloader::notice, this, &GameInstaller::notice);
    // Registered on creation, so that a failure in the other branch can drop the batch at any
    // point of its life.
    run->batches.append(batch);
    return batch;
}

void GameInstaller::fetchLibraries(const VersionResolver::Result &version,
                                   const std::shared_ptr<Run> &run)
{
    Paths::ensureDir(Paths::nativesDir() + u'/' + version.versionId);
    const LibraryBatch plan = planLibraryBatch(version.profile, version.versionId);
    for (const QString &refused : plan.refused)
        qInfo("INSTALL_UNSAFE_PATH %s: %s", qPrintable(version.versionId), qPrintable(refused));

    // A jar without a hash can only be checked by reading it through as an archive: on the pool.
    QThreadPool::globalInstance()->start([this, handoff = m_handoff, version, plan, run] {
        // This part runs off the GUI thread and works on copies; "this" is only passed on to the
        // delivery, which does the work on the installer and the run.
        const QStringList sound = keepSoundJars(plan.unhashedJars);
        handoff->deliver([this, version, plan, run, sound] {
            if (run->over)
                return;
            Downloader *batch = newBatch(run);
            connect(batch, &Downloader::progress, this, [this](int done, int total, qlonglong) {
                Q_EMIT progress(tr("Libraries"), done, total);
            });
            // What the batch may fetch is checked once it is in place.
            QStringList unchecked = plan.unhashedJars;
            // With unhashed jars A, B and C of which A was sound, B and C stay on the list and are
            // read again after the download.
            for (const QString &jar : sound)
                unchecked.removeOne(jar);
            connect(batch, &Downloader::finished, this,
                    [this, batch, version, plan, unchecked, run](bool ok, const QString &error) {
                        batch->deleteLater();
                        if (!ok)
                            endBranch(run, false, error);
                        else
                            finishLibraries(version, plan.nativeJars, unchecked, run);
                    });
            // Jars found sound get their jobs as well; they are left out only of the later archive
            // check.
            for (const Downloader::Job &job : plan.jobs)
                batch->add(job);
            batch->start(libraryRequests);
        });
    });
}

void GameInstaller::finishLibraries(const VersionResolver::Result &version,
                                    const QStringList &nativeJars, const QStringList &unhashedJars,
                                    const std::shared_ptr<Run> &run)
{
    if (run->over)
        return;
    const QString folder = Paths::nativesDir() + u'/' + version.versionId;
    // Native jars hold megabytes of compressed libraries: checked and unpacked on the pool.
    QThreadPool::globalInstance()->start([this, handoff = m_handoff, nativeJars, unhashedJars,
                                          folder, run] {
        // A jar that the batch left absent is missing from this list just like a broken one, so
        // both count as damaged below.
        const QStringList sound = keepSoundJars(unhashedJars);
        QString damaged;
        for (const QString &jar : unhashedJars) {
            if (!sound.contains(jar)) {
                damaged = jar;
                break;
            }
        }
        // One damaged jar keeps every native from being unpacked. An empty result from
        // unpackNatives() is taken as success, other text as the path that failed.
        const QString failed = damaged.isEmpty() ? unpackNatives(nativeJars, folder) : QString();
        handoff->deliver([this, run, damaged, failed] {
            if (!damaged.isEmpty()) {
                endBranch(run, false,
                          tr("Damaged download: %1 is not a readable archive")
                              .arg(QDir::toNativeSeparators(damaged)));
            } else if (!failed.isEmpty()) {
                qInfo("INSTALL_NATIVES_FAILED %s", qPrintable(failed));
                endBranch(run, false,
                          tr("Can't unpack the native libraries of %1")
                              .arg(QDir::toNativeSeparators(failed)));
            } else {
                // From here asset reports go straight out. The last held one is sent now, since
                // the asset batch may already be complete and have no more to report; after a
                // failure in the asset branch it is dropped.
                run->holdAssetProgress = false;
                if (run->heldAssetProgress && !run->over)
                    Q_EMIT progress(tr("Assets"), run->heldAssetProgress->first,
                                    run->heldAssetProgress->second);
                endBranch(run, true, QString());
            }
        });
    });
}

void GameInstaller::fetchAssets(const VersionResolver::Result &version,
                                const std::shared_ptr<Run> &run)
{
    const QJsonObject index = version.profile.value("assetIndex"_L1).toObject();
    const QString id = index.value("id"_L1).toString();
    const QString url = index.value("url"_L1).toString();
    // A profile without an index address has no assets to fetch, which counts as success for this
    // branch.
    if (url.isEmpty()) {
        endBranch(run, true, QString());
        return;
    }
    if (!PortableNames::isPortable(id)) {
        qInfo("INSTALL_UNSAFE_PATH %s: asset index %s", qPrintable(version.versionId),
              qPrintable(id));
        endBranch(run, false, tr("Invalid asset index name: %1").arg(id));
        return;
    }
    Downloader::Job job;
    job.url = QUrl(url);
    // Index id "5" ends up as indexes/5.json below the assets folder, which is why the id had to
    // be a portable name.
    job.path = Paths::assetsDir() + u"/indexes/"_s + id + u".json"_s;
    job.sha1 = index.value("sha1"_L1).toString();
    // -1 stands for a size that the profile does not give.
    job.size = index.value("size"_L1).toInteger(-1);
    // Read into memory whole once it is here: without a size it is held to a document's limit.
    job.sizeLimit = WatchedRequest::documentCap;

    Downloader *batch = newBatch(run);
    connect(batch, &Downloader::finished, this,
            [this, batch, indexPath = job.path, run](bool ok, const QString &error) {
                // Deletion is deferred because the batch is still emitting its signal at this
                // point.
                batch->deleteLater();
                if (!ok)
                    endBranch(run, false, error);
                else
                    fetchAssetObjects(indexPath, run);
            });
    batch->add(job);
    batch->start(indexRequests);
}

void GameInstaller::fetchAssetObjects(const QString &indexPath, const std::shared_ptr<Run> &run)
{
    if (run->over)
        return;
    const std::optional<QJsonObject> index = readJsonFile(indexPath);
    if (!index) {
        // Gone, so that the next installation fetches it again instead of trusting it.
        QFile::remove(indexPath);
        endBranch(run, false,
                  tr("Can't read the asset index %1").arg(QDir::toNativeSeparators(indexPath)));
        return;
    }

    Downloader *batch = newBatch(run);
    connect(batch, &Downloader::progress, this, [this, run](int done, int total, qlonglong) {
        // The flag is read at each report, so the change from holding to reporting takes effect in
        // the middle of a running batch.
        if (run->holdAssetProgress)
            run->heldAssetProgress = {done, total};
        else
            Q_EMIT progress(tr("Assets"), done, total);
    });
    connect(batch, &Downloader::finished, this, [this, batch, run](bool ok, const QString &error) {
        batch->deleteLater();
        endBranch(run, ok, error);
    });

    const QString objectsDir = Paths::assetsDir() + u"/objects/"_s;
    const QString base = assetObjectBase();
    const QJsonObject objects = index->value("objects"_L1).toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        const QString hash = object.value("hash"_L1).toString();
        // Too short to give the two-character folder. Entries skipped in this loop do not end the
        // run; the remaining objects are still fetched.
        if (hash.size() < 2)
            continue;
        // The two-character prefix names a folder of its own: ".." would climb out of objects.
        if (!PortableNames::isPortable(hash) || !PortableNames::isPortable(hash.left(2))) {
            qInfo("INSTALL_UNSAFE_PATH asset %s: %s", qPrintable(it.key()), qPrintable(hash));
            continue;
        }
        // Objects are stored and fetched under the same relative path: a hash starting "ab12"
        // gives "ab/ab12...". The name the index lists for the object plays no part in it.
        const QString prefixed = hash.left(2) + u'/' + hash;
        Downloader::Job job;
        job.url = QUrl(base + prefixed);
        job.path = objectsDir + prefixed;
        job.sha1 = hash;
        job.size = object.value("size"_L1).toInteger(-1);
        batch->add(job);
    }
    // Started even if no job was added, because this branch ends only through the batch's finished
    // signal.
    batch->start(assetRequests);
}

QString libraryRepositoryBase()
{
    return BuiltinSettings::address(BuiltinSettings::Role::LibraryRepository);
}

QString assetObjectBase()
{
    return BuiltinSettings::address(BuiltinSettings::Role::AssetObjects);
}
