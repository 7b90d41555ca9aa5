/*
 * Builds the pack in memory: index turns the JSON into bytes and goes through add like other
 * entries, and build writes what has gathered, in the order of the calls.
 */
#include "PackArchive.h"

#include "ZipBuilder.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;

QJsonObject PackArchive::fabricIndex(const QJsonArray &files)
{
    return {{u"formatVersion"_s, 1},
            {u"game"_s, u"minecraft"_s},
            {u"name"_s, u"Generated Pack"_s},
            {u"versionId"_s, u"1.0.0"_s},
            {u"dependencies"_s,
             QJsonObject{{u"minecraft"_s, u"1.21.11"_s}, {u"fabric-loader"_s, u"0.16.9"_s}}},
            {u"files"_s, files}};
}

QJsonObject PackArchive::fileEntry(const QString &path, const QStringList &downloads,
                                   const QString &sha1, const QJsonObject &env)
{
    QJsonObject entry{{u"path"_s, path}, {u"downloads"_s, QJsonArray::fromStringList(downloads)}};
    if (!sha1.isEmpty())
        entry.insert(u"hashes"_s, QJsonObject{{u"sha1"_s, sha1}});
    // An empty env leaves the key out instead of writing an empty object.
    if (!env.isEmpty())
        entry.insert(u"env"_s, env);
    return entry;
}

PackArchive &PackArchive::index(const QJsonObject &index)
{
    return add(u"modrinth.index.json"_s, QJsonDocument(index).toJson());
}

PackArchive &PackArchive::add(const QString &name, const QByteArray &content)
{
    m_entries.append({name, content});
    return *this;
}

QByteArray PackArchive::build() const
{
    ZipBuilder zip;
    // Names are neither checked nor merged here: one added twice reaches the ZipBuilder twice.
    // Nothing is used up, so build can be called again after further entries.
    for (const auto &[name, content] : m_entries)
        zip.addDeflated(name.toUtf8(), content);
    return zip.build();
}
