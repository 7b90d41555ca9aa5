#pragma once

#include "game/VersionResolver.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class Downloader;
class QNetworkAccessManager;
class ThreadHandoff;

// Places every file of a resolved game version into the data folder: the libraries its profile
// admits on this platform, the native libraries (unpacked into the version's natives folder),
// the client jar, the asset index and every asset object. Files already present and valid are
// not fetched again, and natives are not unpacked again while their jars and files are
// unchanged, so a repeated installation costs only the checks. A library that comes without any
// hash must be a sound archive: a damaged one on disk is fetched again, a damaged download fails.
//
// The libraries (then the natives) and the assets (index, then objects) are fetched side by
// side; the first failure stops the other side.
//
// Owned by the main window; GUI thread, with the file checks and unpacking on the thread pool.
// The network manager is not owned. Each call runs on its own batches, children of the
// installer. The callback is called exactly once, always later from the event loop (never
// inside install(), even when nothing has to be fetched): (true, "") when every file is in place,
// else (false, what failed). Nothing is called back once the installer is gone.
class GameInstaller : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool ok, const QString &error)>;

    explicit GameInstaller(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~GameInstaller() override;

    // Libraries, native jars and client jar, then the natives unpacked; beside them the assets.
    void install(const VersionResolver::Result &version, Callback callback);

    // The asset index, then every asset object it names; called back like install().
    void installAssets(const VersionResolver::Result &version, Callback callback);

    // The repository path of a Maven coordinate ("group:artifact:version[:classifier]"), or an
    // empty text when it has fewer than three parts or its path would leave the repository.
    static QString mavenPath(const QString &coordinate);

Q_SIGNALS:
    // "Libraries" for the library batch, then "Assets" for the asset objects (fetched beside the
    // libraries, their progress is reported once the libraries are done).
    void progress(QString line, int done, int total);
    // Retry notices of every batch, unchanged.
    void notice(QString line);

private:
    struct Run;

    void fetchLibraries(const VersionResolver::Result &version, const std::shared_ptr<Run> &run);
    void finishLibraries(const VersionResolver::Result &version, const QStringList &nativeJars,
                         const QStringList &unhashedJars, const std::shared_ptr<Run> &run);
    void fetchAssets(const VersionResolver::Result &version, const std::shared_ptr<Run> &run);
    void fetchAssetObjects(const QString &indexPath, const std::shared_ptr<Run> &run);
    Downloader *newBatch(const std::shared_ptr<Run> &run);
    void endBranch(const std::shared_ptr<Run> &run, bool ok, const QString &error);

    QNetworkAccessManager *m_manager;
    std::shared_ptr<ThreadHandoff> m_handoff;
};

// Maven repository for libraries that name neither a download nor a repository; ends with "/".
QString libraryRepositoryBase();

// Base address of the asset objects; ends with "/".
QString assetObjectBase();
