#pragma once

#include "game/VersionResolver.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class ThreadHandoff;

// Places every file of a resolved game version into the data folder: the libraries its profile
// admits on this platform, the native libraries (unpacked into the version's natives folder),
// the client jar, the asset index and every asset object. Files already present and valid are
// not fetched again, so a repeated installation costs only the checks.
//
// Owned by the main window; GUI thread. The network manager is not owned. Each call runs on its
// own batches, children of the installer. The callback is called exactly once: (true, "") when
// every file is in place, else (false, what failed). It comes before install() returns when
// nothing had to be fetched or the version is refused, otherwise later from the event loop.
class GameInstaller : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(bool ok, const QString &error)>;

    explicit GameInstaller(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~GameInstaller() override;

    // Libraries, native jars and client jar, then the natives unpacked, then installAssets().
    void install(const VersionResolver::Result &version, Callback callback);

    // The asset index, then every asset object it names.
    void installAssets(const VersionResolver::Result &version, Callback callback);

    // The repository path of a Maven coordinate ("group:artifact:version[:classifier]"), or an
    // empty text when it has fewer than three parts or its path would leave the repository.
    static QString mavenPath(const QString &coordinate);

Q_SIGNALS:
    // "Libraries" during the first batch, "Assets" while the asset objects are fetched.
    void progress(QString line, int done, int total);
    // Retry notices of every batch, unchanged.
    void notice(QString line);

private:
    void unpackNatives(const VersionResolver::Result &version, const QStringList &nativeJars,
                       Callback callback);
    void fetchAssetObjects(const QString &indexPath, Callback callback);

    QNetworkAccessManager *m_manager;
    std::shared_ptr<ThreadHandoff> m_handoff;
};

// Maven repository for libraries that name neither a download nor a repository; ends with "/".
QString libraryRepositoryBase();

// Base address of the asset objects; ends with "/".
QString assetObjectBase();
