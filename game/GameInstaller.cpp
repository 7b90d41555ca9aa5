#include "game/GameInstaller.h"

#include "core/BuiltinSettings.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "game/DocumentPaths.h"
#include "game/LibraryBatch.h"
#include "archive/ZipReader.h"
#include "net/Downloader.h"
#include "net/ThreadHandoff.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QThreadPool>

using namespace Qt::StringLiterals;

namespace {

constexpr int libraryRequests = 8;
constexpr int indexRequests = 1;
constexpr int assetRequests = 16;

// Unpacks the jars in order into folder and clears its META-INF; the first jar that could not
// be unpacked, or an empty text. A jar that is not there is skipped.
QString unpackInto(const QStringList &jars, const QString &folder)
{
    QString failed;
    for (const QString &jar : jars) {
        if (QFileInfo::exists(jar) && !extractZip(jar, folder) && failed.isEmpty())
            failed = jar;
    }
    QDir(folder + u"/META-INF"_s).removeRecursively();
    return failed;
}

} // namespace

GameInstaller::GameInstaller(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
    , m_handoff(ThreadHandoff::create(this))
{
}

GameInstaller::~GameInstaller()
{
    m_handoff->close();
}

QString GameInstaller::mavenPath(const QString &coordinate)
{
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
    if (!isSafeFileName(version.versionId)) {
        callback(false, tr("Invalid game version: %1").arg(version.versionId));
        return;
    }
    Paths::ensureDir(Paths::nativesDir() + u'/' + version.versionId);
    const LibraryBatch plan = planLibraryBatch(version.profile, version.versionId);
    for (const QString &refused : plan.refused)
        qInfo("INSTALL_UNSAFE_PATH %s: %s", qPrintable(version.versionId), qPrintable(refused));

    auto *batch = new Downloader(m_manager, this);
    connect(batch, &Downloader::progress, this, [this](int done, int total, qlonglong) {
        Q_EMIT progress(tr("Libraries"), done, total);
    });
    connect(batch, &Downloader::notice, this, &GameInstaller::notice);
    connect(batch, &Downloader::finished, this,
            [this, batch, version, nativeJars = plan.nativeJars, callback](bool ok,
                                                                           const QString &error) {
                batch->deleteLater();
                if (!ok)
                    callback(false, error);
                else
                    unpackNatives(version, nativeJars, callback);
            });
    for (const Downloader::Job &job : plan.jobs)
        batch->add(job);
    batch->start(libraryRequests);
}

void GameInstaller::unpackNatives(const VersionResolver::Result &version,
                                  const QStringList &nativeJars, Callback callback)
{
    const QString folder = Paths::nativesDir() + u'/' + version.versionId;
    if (nativeJars.isEmpty()) {
        QDir(folder + u"/META-INF"_s).removeRecursively();
        installAssets(version, callback);
        return;
    }
    // Native jars hold megabytes of compressed libraries: unpacked on the pool.
    QThreadPool::globalInstance()->start(
        [this, handoff = m_handoff, version, nativeJars, folder, callback] {
            const QString failed = unpackInto(nativeJars, folder);
            handoff->deliver([this, version, failed, callback] {
                if (failed.isEmpty()) {
                    installAssets(version, callback);
                    return;
                }
                qInfo("INSTALL_NATIVES_FAILED %s", qPrintable(failed));
                callback(false, tr("Can't unpack the native libraries of %1")
                                    .arg(QDir::toNativeSeparators(failed)));
            });
        });
}

void GameInstaller::installAssets(const VersionResolver::Result &version, Callback callback)
{
    const QJsonObject index = version.profile.value("assetIndex"_L1).toObject();
    const QString id = index.value("id"_L1).toString();
    const QString url = index.value("url"_L1).toString();
    if (url.isEmpty()) {
        callback(true, QString());
        return;
    }
    if (!isSafeFileName(id)) {
        qInfo("INSTALL_UNSAFE_PATH %s: asset index %s", qPrintable(version.versionId),
              qPrintable(id));
        callback(false, tr("Invalid asset index name: %1").arg(id));
        return;
    }
    Downloader::Job job;
    job.url = QUrl(url);
    job.path = Paths::assetsDir() + u"/indexes/"_s + id + u".json"_s;
    job.sha1 = index.value("sha1"_L1).toString();

    auto *batch = new Downloader(m_manager, this);
    connect(batch, &Downloader::notice, this, &GameInstaller::notice);
    connect(batch, &Downloader::finished, this,
            [this, batch, indexPath = job.path, callback](bool ok, const QString &error) {
                batch->deleteLater();
                if (!ok)
                    callback(false, error);
                else
                    fetchAssetObjects(indexPath, callback);
            });
    batch->add(job);
    batch->start(indexRequests);
}

void GameInstaller::fetchAssetObjects(const QString &indexPath, Callback callback)
{
    const std::optional<QJsonObject> index = readJsonFile(indexPath);
    if (!index) {
        // Gone, so that the next installation fetches it again instead of trusting it.
        QFile::remove(indexPath);
        callback(false,
                 tr("Can't read the asset index %1").arg(QDir::toNativeSeparators(indexPath)));
        return;
    }

    auto *batch = new Downloader(m_manager, this);
    connect(batch, &Downloader::progress, this,
            [this](int done, int total, qlonglong) { Q_EMIT progress(tr("Assets"), done, total); });
    connect(batch, &Downloader::notice, this, &GameInstaller::notice);
    connect(batch, &Downloader::finished, this, [batch, callback](bool ok, const QString &error) {
        batch->deleteLater();
        callback(ok, error);
    });

    const QString objectsDir = Paths::assetsDir() + u"/objects/"_s;
    const QString base = assetObjectBase();
    const QJsonObject objects = index->value("objects"_L1).toObject();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        const QString hash = object.value("hash"_L1).toString();
        if (hash.size() < 2)
            continue;
        // The two-character prefix names a folder of its own: ".." would climb out of objects.
        if (!isSafeFileName(hash) || !isSafeFileName(hash.left(2))) {
            qInfo("INSTALL_UNSAFE_PATH asset %s: %s", qPrintable(it.key()), qPrintable(hash));
            continue;
        }
        const QString prefixed = hash.left(2) + u'/' + hash;
        Downloader::Job job;
        job.url = QUrl(base + prefixed);
        job.path = objectsDir + prefixed;
        job.sha1 = hash;
        job.size = object.value("size"_L1).toInteger(-1);
        batch->add(job);
    }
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
