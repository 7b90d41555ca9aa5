#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

// The Fabric loader's side of a resolve: where the Fabric metadata service keeps loader lists and
// loader profiles, which loader a list offers, and how a loader profile merges into the game
// maker's version file. Stateless; safe on any thread.

// The Fabric metadata service's base address, API version included, without a trailing "/".
QString fabricMetaBase();

// The identity of a library for de-duplication: group, artifact and classifier of its name.
QString libraryKey(const QJsonObject &library);

namespace FabricProfile {

// The version id of a Fabric version: "<mcVersion>-fabric-<loaderVersion>".
QString versionId(const QString &mcVersion, const QString &loaderVersion);

// The loader list for one game version, and the loader profile for a game and loader version.
// Each version is one percent-encoded path segment; an empty address when a version is not
// safe in an address (VersionLists::isSafeGameVersion).
QUrl loaderListUrl(const QString &mcVersion);
QUrl profileUrl(const QString &mcVersion, const QString &loaderVersion);

// Whether a loader list entry is a stable loader: its own boolean "stable", else the one inside
// its "loader"; an entry that says neither counts as stable.
bool isStableEntry(const QJsonObject &entry);

// The loader a list offers: the first stable entry's version, else the first non-empty version.
// Empty when there is none, or when the first stable entry names no version.
QString chooseLoaderVersion(const QJsonArray &entries);

// The version file with the loader profile merged in: its main class, its libraries after the
// vanilla ones they do not replace, its arguments after the vanilla ones. "id" is left alone.
QJsonObject merge(const QJsonObject &vanilla, const QJsonObject &fabric);

} // namespace FabricProfile
