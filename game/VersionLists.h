#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// The game and Fabric loader version lists that the version pickers offer (the new-instance
// page, and the one picker of the options dialog's Platform tab and the settings page's game
// version card): where each list is asked for, how its reply is read and what in it counts.
// Every picker shares this one contract; each keeps its own copy of the lists and filters it
// with the predicates below.
//
// The requests go through the caller's GET (the window's, with its retries and console
// notices), so nothing here owns a network manager. The fetches run on the GUI thread; the rest
// is stateless and safe on any thread.
namespace VersionLists {

// One entry of the game maker's version manifest, in the manifest's order (newest first).
struct GameVersion {
    QString id;   // the game version
    QString type; // "release", "snapshot" or an older kind, never offered

    // Exact, case-sensitive comparisons: only these two kinds are ever offered.
    bool isRelease() const { return type == QLatin1StringView("release"); }
    bool isSnapshot() const { return type == QLatin1StringView("snapshot"); }
    bool operator==(const GameVersion &) const = default;
};

// One entry of a Fabric meta list: a game version Fabric supports, or a Fabric loader version.
struct FabricVersion {
    QString version;
    bool stable = false; // true only when the service says so

    bool operator==(const FabricVersion &) const = default;
};

// --- Addresses (built-in settings, redirected by HALVORAN_SERVICES_BASE) ---

// The game maker's version manifest.
QUrl manifestUrl();
// The game versions Fabric supports.
QUrl fabricGamesUrl();
// Every Fabric loader version, newest first.
QUrl fabricLoadersUrl();

// Whether a game version may go into an address: not empty, and holding no "/", "\", "?", "#",
// ".." or control character.
bool isSafeGameVersion(const QString &gameVersion);

// --- Reading replies ---
// A body that does not parse, or is not of the list's shape, gives an empty list; entries that
// are not objects are skipped, missing strings read as empty and a missing "stable" as false.

// The manifest's "versions" array.
QList<GameVersion> parseManifest(const QByteArray &body);
// The Fabric game list and the all-loaders list: a top-level array of {"version", "stable"}.
QList<FabricVersion> parseFabricVersions(const QByteArray &body);
// The per-game loader list: a top-level array whose entries hold {"version", "stable"} in their
// "loader" object.
QList<FabricVersion> parseFabricLoadersFor(const QByteArray &body);

// --- What counts ---

// The versions of the stable entries, in order.
QStringList stableVersions(const QList<FabricVersion> &versions);
// Every entry's version, for membership tests (an empty list gives an empty set).
QSet<QString> versionSet(const QList<FabricVersion> &versions);

// --- Fetching ---

// The caller's GET: calls done exactly once, later, with ok true only for a 2xx reply.
using Get =
    std::function<void(const QUrl &url, std::function<void(bool ok, const QByteArray &body)> done)>;
// Called exactly once, later from the event loop, unless context is destroyed first (then
// never): ok false with an empty list and a user-facing text when the request failed or was
// refused; ok true with the parsed list (possibly empty) otherwise.
template<typename Entry>
using Done = std::function<void(bool ok, const QList<Entry> &list, const QString &error)>;

void fetchManifest(const Get &get, QObject *context, Done<GameVersion> done);
void fetchFabricGames(const Get &get, QObject *context, Done<FabricVersion> done);
void fetchFabricLoaders(const Get &get, QObject *context, Done<FabricVersion> done);
// Refuses a game version that isSafeGameVersion rejects before any request is made.
void fetchFabricLoadersFor(const Get &get, const QString &gameVersion, QObject *context,
                           Done<FabricVersion> done);

// The failure texts of the fetches, for pages that show them on their own.
QString manifestFailedText();
QString fabricFailedText();
QString refusedGameVersionText();

} // namespace VersionLists
