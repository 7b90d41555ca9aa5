#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <utility>

// A modpack archive (".mrpack") built in code: "modrinth.index.json" and whatever other entries
// (overrides, client overrides, hostile names) a test wants in it.
class PackArchive
{
public:
    // An index for a Fabric pack of game 1.21.11 and loader 0.16.9 with these files.
    static QJsonObject fabricIndex(const QJsonArray &files = {});
    // One "files" entry; sha1 "" leaves the hash out.
    static QJsonObject fileEntry(const QString &path, const QStringList &downloads,
                                 const QString &sha1, const QJsonObject &env = {});

    PackArchive &index(const QJsonObject &index);
    PackArchive &add(const QString &name, const QByteArray &content);
    QByteArray build() const;

private:
    QList<std::pair<QString, QByteArray>> m_entries;
};
