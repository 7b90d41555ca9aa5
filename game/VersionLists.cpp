/*
 * Asks for the game and Fabric version lists through the caller's GET and turns the JSON replies
 * into entries. The fetches share one helper, which takes an address, a parser and a failure text
 * and hands done either the parsed list or that text. The per-game loader list stands apart: its
 * address can be refused before any request, and its entries sit one level deeper. The parsers and
 * filters keep no state, so they also work on a reply obtained elsewhere.
 */
#include "game/VersionLists.h"

#include "core/PortableNames.h"
#include "game/FabricProfile.h"
#include "game/VersionResolver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace VersionLists {

namespace {

    FabricVersion fabricVersionOf(const QJsonObject &entry)
    {
        return {entry.value("version"_L1).toString(), entry.value("stable"_L1).toBool(false)};
    }

    QJsonArray topLevelArray(const QByteArray &body)
    {
        // A body that does not parse gives a null document, and array() on that or on an object is
        // empty, so callers can loop without checking.
        return QJsonDocument::fromJson(body).array();
    }

    // Runs get on url and hands the parsed reply to done, unless context has gone meanwhile.
    template<typename Entry>
    void fetchList(const Get &get, const QUrl &url, QObject *context,
                   QList<Entry> (*parse)(const QByteArray &), const QString &failure,
                   Done<Entry> done)
    {
        get(url, [guard = QPointer<QObject>(context), parse, failure,
                  done = std::move(done)](bool ok, const QByteArray &body) {
            // The reply may come after the page that asked has closed, and done may use that page,
            // so this test precedes every call of done. A null context counts as gone too: done
            // would never run.
            if (!guard)
                return;
            if (!ok) {
                done(false, {}, failure);
                return;
            }
            // The parser cannot report an error, so an unreadable body arrives here as ok with an
            // empty list; only a failed request gives the failure text.
            done(true, parse(body), QString());
        });
    }

} // namespace

QUrl manifestUrl()
{
    return QUrl(versionManifestUrl());
}

QUrl fabricGamesUrl()
{
    return QUrl(fabricMetaBase() + "/versions/game"_L1);
}

QUrl fabricLoadersUrl()
{
    return QUrl(fabricMetaBase() + "/versions/loader"_L1);
}

// Rejects what would change the meaning of an address: a separator adds a path segment, "?" starts
// the query and "#" the fragment. Single dots are fine, so "1.21.11" passes while "1..2" does not.
bool isSafeGameVersion(const QString &gameVersion)
{
    if (gameVersion.isEmpty() || gameVersion.contains(".."_L1))
        return false;
    for (const QChar c : gameVersion) {
        if (c == u'/' || c == u'\\' || c == u'?' || c == u'#' || PortableNames::isUnsafeCharacter(c))
            return false;
    }
    return true;
}

QList<GameVersion> parseManifest(const QByteArray &body)
{
    QList<GameVersion> versions;
    const QJsonArray entries =
        QJsonDocument::fromJson(body).object().value("versions"_L1).toArray();
    for (const QJsonValue &value : entries) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        versions.append({entry.value("id"_L1).toString(), entry.value("type"_L1).toString()});
    }
    return versions;
}

QList<FabricVersion> parseFabricVersions(const QByteArray &body)
{
    QList<FabricVersion> versions;
    for (const QJsonValue &value : topLevelArray(body)) {
        if (value.isObject())
            versions.append(fabricVersionOf(value.toObject()));
    }
    return versions;
}

QList<FabricVersion> parseFabricLoadersFor(const QByteArray &body)
{
    QList<FabricVersion> versions;
    for (const QJsonValue &value : topLevelArray(body)) {
        // toObject() of a non-object is empty, so such an entry has no "loader" and falls to the
        // same test as an entry that lacks one.
        const QJsonValue loader = value.toObject().value("loader"_L1);
        if (loader.isObject())
            versions.append(fabricVersionOf(loader.toObject()));
    }
    return versions;
}

QStringList stableVersions(const QList<FabricVersion> &versions)
{
    QStringList stable;
    for (const FabricVersion &entry : versions) {
        if (entry.stable)
            stable.append(entry.version);
    }
    return stable;
}

QSet<QString> versionSet(const QList<FabricVersion> &versions)
{
    QSet<QString> set;
    for (const FabricVersion &entry : versions)
        set.insert(entry.version);
    return set;
}

void fetchManifest(const Get &get, QObject *context, Done<GameVersion> done)
{
    fetchList(get, manifestUrl(), context, &parseManifest, manifestFailedText(), std::move(done));
}

void fetchFabricGames(const Get &get, QObject *context, Done<FabricVersion> done)
{
    fetchList(get, fabricGamesUrl(), context, &parseFabricVersions, fabricFailedText(),
              std::move(done));
}

void fetchFabricLoaders(const Get &get, QObject *context, Done<FabricVersion> done)
{
    fetchList(get, fabricLoadersUrl(), context, &parseFabricVersions, fabricFailedText(),
              std::move(done));
}

void fetchFabricLoadersFor(const Get &get, const QString &gameVersion, QObject *context,
                           Done<FabricVersion> done)
{
    const QUrl url = FabricProfile::loaderListUrl(gameVersion);
    // An empty address means the game version was refused. The queued call is tied to context, so
    // it is dropped if context is destroyed first, as a late reply would be.
    if (url.isEmpty()) {
        // Later, as every answer comes: a caller never sees its callback run inside its call.
        QMetaObject::invokeMethod(
            context, [done = std::move(done)] { done(false, {}, refusedGameVersionText()); },
            Qt::QueuedConnection);
        return;
    }
    fetchList(get, url, context, &parseFabricLoadersFor, fabricFailedText(), std::move(done));
}

QString manifestFailedText()
{
    return QObject::tr("Couldn't load the version list. Check your connection.");
}

QString fabricFailedText()
{
    return QObject::tr("Couldn't load the Fabric versions. Check your connection.");
}

QString refusedGameVersionText()
{
    return QObject::tr("That Minecraft version can't be looked up.");
}

} // namespace VersionLists
