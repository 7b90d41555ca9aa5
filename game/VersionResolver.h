#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// Turns a request to play a game version, plain or with the Fabric loader, into a version
// profile: looks the version up in the game maker's manifest, fetches its version file, merges a
// Fabric loader profile in when asked, and writes the profile to the versions folder.
//
// Owned by the main window; GUI thread. The network manager is not owned. Every callback is
// called exactly once, later, from the event loop; the resolver must outlive its requests (one
// destroyed on the way drops their callbacks). Version ids that could not name a folder of their
// own are refused before anything is fetched or written.
class VersionResolver : public QObject
{
    Q_OBJECT

public:
    struct Result {
        QString mcVersion;
        QString loaderVersion; // empty for the plain game
        QString versionId;     // mcVersion, or "<mcVersion>-fabric-<loaderVersion>"
        QJsonObject profile;   // the version profile as written
        QString profilePath;
    };
    using Callback = std::function<void(bool ok, const Result &result, const QString &error)>;

    explicit VersionResolver(QNetworkAccessManager *manager, QObject *parent = nullptr);

    // The game version resolve() plays when it is asked for none.
    static QString defaultGameVersion();

    // version: empty means the default game version. loader: "vanilla" for the plain game,
    // else a Fabric loader version, empty for the newest stable one.
    void resolve(const QString &version, const QString &loader, Callback callback);

private:
    void fetchVersionFile(const QUrl &url, const QString &mcVersion, const QString &loader,
                          Callback callback);
    // Finishes a resolve that asked for the Fabric loader (loaderVersion empty: the newest
    // stable one), from the game maker's version file.
    void resolveFabric(const QJsonObject &vanillaJson, const QString &mcVersion,
                       const QString &loaderVersion, Callback callback);
    void fetchFabricProfile(const QJsonObject &vanillaJson, const QString &mcVersion,
                            const QString &loaderVersion, Callback callback);
    // Reports a failure from the event loop, never inside the caller's call.
    void failLater(Callback callback, const QString &error);

    QNetworkAccessManager *m_manager;
};

// The game maker's version manifest address (also fetched by the window's version lists).
QString versionManifestUrl();
