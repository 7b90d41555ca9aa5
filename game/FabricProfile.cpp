/*
 * Builds the addresses of the Fabric loader list and loader profile, picks a loader from such a
 * list and folds its profile into the vanilla version file. The pieces fit together in that order:
 * the version chosen from the list goes into profileUrl(), and the document at that address is
 * what merge() takes as its second argument. merge() matches libraries by libraryKey(), which
 * ignores their versions. No state is kept between calls.
 */
#include "game/FabricProfile.h"

#include "core/BuiltinSettings.h"
#include "game/VersionLists.h"

#include <QSet>

using namespace Qt::StringLiterals;

QString fabricMetaBase()
{
    return BuiltinSettings::address(BuiltinSettings::Role::FabricMeta);
}

QString libraryKey(const QJsonObject &library)
{
    const QString name = library.value("name"_L1).toString();
    const QStringList parts = name.split(u':');
    if (parts.size() < 2)
        return name;
    // The third part, the version, is skipped: "g:a:1.0" and "g:a:2.0" share the key "g:a", while
    // "g:a:1.0:natives" gives "g:a:natives" and stays apart from the plain jar.
    QString key = parts[0] + u':' + parts[1];
    if (parts.size() >= 4)
        key += u':' + parts[3];
    return key;
}

namespace FabricProfile {

QString versionId(const QString &mcVersion, const QString &loaderVersion)
{
    return u"%1-fabric-%2"_s.arg(mcVersion, loaderVersion);
}

namespace {

    // The versions come from outside (a manifest, a list, the player), so each is one encoded
    // path segment: a "?", "#" or "/" in one never changes which document is asked for.
    QUrl loaderAddress(const QStringList &versions, const QString &tail)
    {
        QString path = fabricMetaBase() + "/versions/loader"_L1;
        for (const QString &version : versions) {
            if (!VersionLists::isSafeGameVersion(version))
                return {};
            path += u'/' + QString::fromLatin1(QUrl::toPercentEncoding(version));
        }
        // The segments are already encoded, so StrictMode is used: a malformed address becomes
        // invalid instead of being repaired into another one.
        return QUrl(path + tail, QUrl::StrictMode);
    }

} // namespace

QUrl loaderListUrl(const QString &mcVersion)
{
    return loaderAddress({mcVersion}, QString());
}

QUrl profileUrl(const QString &mcVersion, const QString &loaderVersion)
{
    return loaderAddress({mcVersion, loaderVersion}, u"/profile/json"_s);
}

bool isStableEntry(const QJsonObject &entry)
{
    // The service keeps "stable" inside "loader"; older lists carried it on the entry itself.
    const QJsonValue own = entry.value("stable"_L1);
    if (own.isBool())
        return own.toBool();
    const QJsonValue loaders = entry.value("loader"_L1).toObject().value("stable"_L1);
    return !loaders.isBool() || loaders.toBool();
}

QString chooseLoaderVersion(const QJsonArray &entries)
{
    QString chosen;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const bool stable = isStableEntry(entry);
        // An unstable entry only fills the gap until a stable one turns up: unstable 0.16.1
        // followed by stable 0.16.0 first sets 0.16.1, then replaces it and stops. An unstable
        // entry without a version leaves chosen empty, so the next entry gets its turn.
        if (!stable && !chosen.isEmpty())
            continue;
        chosen = entry.value("loader"_L1).toObject().value("version"_L1).toString();
        if (stable)
            break;
    }
    return chosen;
}

namespace {

    QJsonArray appended(QJsonArray array, const QJsonArray &tail)
    {
        for (const QJsonValue &value : tail)
            array.append(value);
        return array;
    }

} // namespace

QJsonObject merge(const QJsonObject &vanilla, const QJsonObject &fabric)
{
    // Starting from the whole vanilla file carries over the keys that are not set below.
    QJsonObject merged = vanilla;
    if (fabric.contains("mainClass"_L1))
        merged.insert("mainClass"_L1, fabric.value("mainClass"_L1));

    // A Fabric library replaces every vanilla one of the same group, artifact and classifier,
    // whatever the versions.
    const QJsonArray fabricLibraries = fabric.value("libraries"_L1).toArray();
    QSet<QString> fabricKeys;
    for (const QJsonValue &library : fabricLibraries)
        fabricKeys.insert(libraryKey(library.toObject()));
    QJsonArray libraries;
    for (const QJsonValue &library : vanilla.value("libraries"_L1).toArray()) {
        if (!fabricKeys.contains(libraryKey(library.toObject())))
            libraries.append(library);
    }
    merged.insert("libraries"_L1, appended(libraries, fabricLibraries));

    QJsonObject arguments = vanilla.value("arguments"_L1).toObject();
    const QJsonObject fabricArguments = fabric.value("arguments"_L1).toObject();
    for (const QLatin1StringView list : {"jvm"_L1, "game"_L1}) {
        // A list missing on both sides is still written, as an empty array. Other keys under
        // "arguments" keep their vanilla value.
        arguments.insert(
            list, appended(arguments.value(list).toArray(), fabricArguments.value(list).toArray()));
    }
    merged.insert("arguments"_L1, arguments);
    return merged;
}

} // namespace FabricProfile
