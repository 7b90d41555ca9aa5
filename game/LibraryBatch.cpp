/*
 * Turns a version profile into the list of downloads for its libraries and client jar, without
 * fetching anything itself. planLibraryBatch() hands each library to a Planner, which fills one
 * LibraryBatch: the jobs, the jars to unpack natives from, the jars without a hash and the paths
 * it refused. Library paths from the profile pass through libraryPath() before a job is built, and
 * each job is added through addJob(), which notes the unhashed ones. The client jar comes last.
 */
#include "game/LibraryBatch.h"

#include "core/Paths.h"
#include "game/DocumentPaths.h"
#include "game/GameInstaller.h"
#include "game/PlatformRules.h"

#include <QJsonArray>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class Planner
{
public:
    // Only a reference is kept, so the batch must outlive the planner.
    explicit Planner(LibraryBatch &batch)
        : m_batch(batch)
        , m_librariesDir(Paths::librariesDir())
    {
    }

    void addLibrary(const QJsonObject &library);
    void addClient(const QJsonObject &client, const QString &versionId);

private:
    // The full path below the libraries folder, or nothing when the relative path would leave it.
    // A refused path is noted in the batch for the caller to log, and planning goes on.
    std::optional<QString> libraryPath(const QString &relativePath);
    // A job for a download object ("url", "sha1", "size"); nothing without a valid address.
    static std::optional<Downloader::Job> downloadJob(const QJsonObject &download,
                                                      const QString &path);
    void addNativeJar(const QString &path);
    void addJob(const Downloader::Job &job);

    LibraryBatch &m_batch;
    const QString m_librariesDir;
};

// The classifier holding this platform's native libraries, "${arch}" standing for the word size.
QString nativesClassifier(const QJsonObject &library)
{
    // "natives-windows-${arch}" becomes "natives-windows-32" on x86 and "natives-windows-64" on
    // any other architecture. The result is empty when the library names no natives for this
    // system.
    QString classifier = library.value("natives"_L1).toObject().value(osName()).toString();
    return classifier.replace("${arch}"_L1, archName() == "x86"_L1 ? "32"_L1 : "64"_L1);
}

std::optional<QString> Planner::libraryPath(const QString &relativePath)
{
    const std::optional<QString> contained = containedRelativePath(relativePath);
    if (!contained) {
        m_batch.refused.append(relativePath);
        return std::nullopt;
    }
    return m_librariesDir + u'/' + *contained;
}

std::optional<Downloader::Job> Planner::downloadJob(const QJsonObject &download,
                                                    const QString &path)
{
    Downloader::Job job;
    job.url = QUrl(download.value("url"_L1).toString());
    if (!job.url.isValid() || job.url.isEmpty())
        return std::nullopt;
    job.path = path;
    job.sha1 = download.value("sha1"_L1).toString();
    job.size = download.value("size"_L1).toInteger(-1);
    return job;
}

void Planner::addNativeJar(const QString &path)
{
    // Two libraries may lead to the same jar; it is listed once, so that it is unpacked once.
    if (!m_batch.nativeJars.contains(path))
        m_batch.nativeJars.append(path);
}

void Planner::addJob(const Downloader::Job &job)
{
    m_batch.jobs.append(job);
    // A jar goes on this list only when neither hash is known, because reading it as an archive is
    // then the only check left.
    if (job.sha1.isEmpty() && job.sha256.isEmpty() && !m_batch.unhashedJars.contains(job.path))
        m_batch.unhashedJars.append(job.path);
}

void Planner::addLibrary(const QJsonObject &library)
{
    // A library that the rules exclude here adds nothing at all, neither its own jar nor natives.
    if (!rulesAllow(library.value("rules"_L1).toArray()))
        return;
    const QString name = library.value("name"_L1).toString();
    const QJsonObject downloads = library.value("downloads"_L1).toObject();
    const QJsonObject artifact = downloads.value("artifact"_L1).toObject();
    const QString mavenPath = GameInstaller::mavenPath(name);

    // The library's own jar: the artifact's path, else its Maven path.
    const QString ownRelativePath =
        artifact.contains("path"_L1) ? artifact.value("path"_L1).toString() : mavenPath;
    const QJsonObject classifiers = downloads.value("classifiers"_L1).toObject();
    // A library whose downloads list classifiers and no artifact has no jar of its own (the
    // natives-only libraries of older versions): the repository would answer 404.
    const bool wantsOwnJar =
        !artifact.isEmpty()
        || (classifiers.isEmpty() && (library.contains("url"_L1) || !name.isEmpty()));
    // Empty both for a library without a jar of its own and for a refused path. Either way the
    // natives below are still looked at.
    const std::optional<QString> ownPath =
        wantsOwnJar ? libraryPath(ownRelativePath) : std::nullopt;
    // An artifact without a valid address gives no job, but its path stays set and can still be
    // listed as a native jar below.
    if (ownPath && !artifact.isEmpty()) {
        if (const std::optional<Downloader::Job> job = downloadJob(artifact, *ownPath))
            addJob(*job);
    } else if (ownPath) {
        // The form of loader libraries: a repository address and the Maven path, with the hash
        // and size beside the name where the loader's profile gives them.
        const QJsonValue url = library.value("url"_L1);
        Downloader::Job job;
        // The two parts are joined with nothing between them, so the base address has to end with
        // a slash.
        job.url = QUrl((url.isString() ? url.toString() : libraryRepositoryBase()) + mavenPath);
        job.path = *ownPath;
        job.sha1 = library.value("sha1"_L1).toString();
        job.size = library.value("size"_L1).toInteger(-1);
        addJob(job);
    }

    const QString classifier = nativesClassifier(library);
    // Natives come in two forms. Without a classifier, a library whose name holds "natives-", such
    // as "org.lwjgl:lwjgl:3.3.1:natives-linux", is itself the native jar; otherwise the jar is a
    // second download beside the library's own.
    if (classifier.isEmpty()) {
        if (name.contains("natives-"_L1) && ownPath)
            addNativeJar(*ownPath);
        return;
    }
    if (!classifiers.contains(classifier))
        return;
    const QJsonObject download = classifiers.value(classifier).toObject();
    const std::optional<QString> path = libraryPath(download.value("path"_L1).toString());
    if (!path)
        return;
    // The jar is listed for unpacking only together with its job, so a classifier without an
    // address adds neither.
    if (const std::optional<Downloader::Job> job = downloadJob(download, *path)) {
        addJob(*job);
        addNativeJar(*path);
    }
}

void Planner::addClient(const QJsonObject &client, const QString &versionId)
{
    if (client.isEmpty())
        return;
    Downloader::Job job;
    job.url = QUrl(client.value("url"_L1).toString());
    // Version "1.20.1" gives 1.20.1/1.20.1.jar below the versions folder. The id is used as it
    // stands, so the caller must have checked it, as GameInstaller::install() does.
    job.path = Paths::versionsDir() + u'/' + versionId + u'/' + versionId + u".jar"_s;
    job.sha1 = client.value("sha1"_L1).toString();
    job.size = client.value("size"_L1).toInteger(-1);
    addJob(job);
}

} // namespace

LibraryBatch planLibraryBatch(const QJsonObject &profile, const QString &versionId)
{
    LibraryBatch batch;
    Planner planner(batch);
    // A missing key reads as an empty list or object, so an empty profile gives an empty batch and
    // not an error.
    for (const QJsonValue &library : profile.value("libraries"_L1).toArray())
        planner.addLibrary(library.toObject());
    planner.addClient(profile.value("downloads"_L1).toObject().value("client"_L1).toObject(),
                      versionId);
    return batch;
}
