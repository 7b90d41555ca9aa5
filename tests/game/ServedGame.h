#pragma once

#include "game/VersionResolver.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

class FakeServer;

// A real version file of the game maker from the fixtures ("1.20.1", "1.8.9", ...).
QJsonObject realVersionFile(const QString &version);

// What the resolver hands on for a plain game version with this profile.
VersionResolver::Result resolvedVersion(const QJsonObject &profile, const QString &versionId);

// A jar holding one native library "<jar's base name>.so" and a META-INF folder.
QByteArray nativeJar(const QString &jarPath);

// A game version served by a FakeServer at the launcher's service routes: every library and
// classifier download and the client jar point at the server, with the size and SHA-1 of the
// jar served there, and the asset index is replaced by a small one whose objects the server
// also serves (two names share one hash). The installer must run with HALVORAN_SERVICES_BASE
// set to the server's base, which places the asset objects.
class ServedGame
{
public:
    ServedGame(FakeServer &server, QJsonObject profile);

    QJsonObject profile() const { return m_profile; }
    // URL path to the bytes served there, for every library, classifier and the client jar.
    const QMap<QString, QByteArray> &files() const { return m_files; }
    // Asset hash to its bytes.
    const QHash<QString, QByteArray> &assetObjects() const { return m_objects; }
    // URL path of the asset index.
    QString indexPath() const { return m_indexPath; }

private:
    void serveDownload(QJsonObject &download, const QString &fallbackPath);
    void serveAssets();

    FakeServer &m_server;
    QJsonObject m_profile;
    QMap<QString, QByteArray> m_files;
    QHash<QString, QByteArray> m_objects;
    QString m_indexPath;
};
