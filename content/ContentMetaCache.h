#pragma once

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

// What Modrinth said about content files, keyed by the file's SHA-1 (lower-case hex), kept in
// memory for the life of the window. A hash that is present was asked about already, whatever
// its object holds: "project_id", "version_id", "version_number", "title", "icon_url".
//
// Updates depend on the instance as well as the file: they are kept per hash, game version and
// loaders, so one instance is never offered another game version's file. GUI thread.
class ContentMetaCache
{
public:
    // The game version and loaders an update check was made for.
    struct Target {
        QString gameVersion;
        QStringList loaders;
    };

    bool asked(const QString &sha1) const { return m_meta.contains(sha1); }
    // The object for the hash, empty when nothing is known.
    QJsonObject meta(const QString &sha1) const { return m_meta.value(sha1); }
    void setMeta(const QString &sha1, const QJsonObject &meta) { m_meta.insert(sha1, meta); }
    // The project of the hash, empty when unknown.
    QString projectId(const QString &sha1) const;

    bool updateAsked(const QString &sha1, const Target &target) const;
    void markUpdateAsked(const QString &sha1, const Target &target);
    // A newer Modrinth version object for the file on that target, empty when none.
    QJsonObject update(const QString &sha1, const Target &target) const;
    void setUpdate(const QString &sha1, const Target &target, const QJsonObject &version);

private:
    static QString updateKey(const QString &sha1, const Target &target);

    QHash<QString, QJsonObject> m_meta;
    QSet<QString> m_updateAsked;
    QHash<QString, QJsonObject> m_updates;
};
