/*
 * Loads the game and Fabric version lists and filters them into what the page offers for a source.
 * The fetches run as a chain: manifest, Fabric games, Fabric loaders, then onLoaded; m_loading
 * stays set from the first to the last so that two chains never overlap. Only a failed manifest
 * ends the chain early, through onFailed. offer() reads whatever lists are there and can be called
 * at any stage.
 */
#include "ui/logic/NewInstanceVersions.h"

#include "core/CountedText.h"
#include "ui/logic/WindowText.h"

#include <QSet>

using namespace Qt::StringLiterals;
using VersionLists::FabricVersion;
using VersionLists::GameVersion;

NewInstanceVersions::NewInstanceVersions(VersionLists::Get get, bool offline, QObject *parent)
    : QObject(parent)
    , m_get(std::move(get))
    , m_offline(offline)
{
}

QString NewInstanceVersions::defaultVersion()
{
    return u"1.21.11"_s;
}

// Returns true when there are game versions to offer now, even if Fabric lists are still on their
// way; false means waiting for onLoaded or onFailed.
bool NewInstanceVersions::load()
{
    // The built-in lists are ready at once, so neither callback is called.
    if (m_offline) {
        setOfflineLists();
        return true;
    }
    if (m_loading)
        return !m_gameVersions.isEmpty();
    if (!m_gameVersions.isEmpty()) {
        // An earlier chain got the manifest but not all Fabric lists: only the empty ones are
        // fetched again, and onLoaded follows although this call returns true.
        if (m_fabricGames.isEmpty() || m_fabricLoaders.isEmpty()) {
            m_loading = true;
            loadMissingFabricLists();
        }
        return true;
    }
    m_loading = true;
    VersionLists::fetchManifest(
        m_get, this, [this](bool ok, const QList<GameVersion> &versions, const QString &error) {
            if (!ok) {
                // Cleared before the callback, so that onFailed may call load() again.
                m_loading = false;
                if (onFailed)
                    onFailed(error);
                return;
            }
            // A reply that held no versions leaves the list empty, so the next visit asks again.
            m_gameVersions = versions;
            loadMissingFabricLists();
        });
    return false;
}

void NewInstanceVersions::loadMissingFabricLists()
{
    // Held as a lambda because the loaders come next in both cases: at once when the games are
    // known, or after their fetch.
    const auto loadLoaders = [this] {
        if (!m_fabricLoaders.isEmpty()) {
            finishChain();
            return;
        }
        VersionLists::fetchFabricLoaders(
            m_get, this, [this](bool ok, const QList<FabricVersion> &loaders, const QString &) {
                // A failed Fabric fetch is not reported; its list stays empty for a later load()
                // to retry, and the chain still ends in onLoaded.
                if (ok)
                    m_fabricLoaders = loaders;
                finishChain();
            });
    };
    if (!m_fabricGames.isEmpty()) {
        loadLoaders();
        return;
    }
    VersionLists::fetchFabricGames(
        m_get, this,
        [this, loadLoaders](bool ok, const QList<FabricVersion> &games, const QString &) {
            if (ok)
                m_fabricGames = games;
            loadLoaders();
        });
}

void NewInstanceVersions::finishChain()
{
    m_loading = false;
    if (onLoaded)
        onLoaded();
}

void NewInstanceVersions::setOfflineLists()
{
    static const QStringList offlineReleases{u"1.21.11"_s, u"1.21.10"_s, u"1.21.9"_s, u"1.21.8"_s,
                                             u"1.21.5"_s,  u"1.21.4"_s,  u"1.21.1"_s, u"1.20.6"_s,
                                             u"1.20.4"_s,  u"1.20.1"_s,  u"1.19.4"_s, u"1.18.2"_s,
                                             u"1.16.5"_s,  u"1.12.2"_s,  u"1.8.9"_s};
    m_gameVersions.clear();
    for (const QString &id : offlineReleases)
        m_gameVersions.append({id, u"release"_s});
    // Left empty so that offer() does not filter: offline, Fabric gets all fifteen releases.
    m_fabricGames.clear();
    m_fabricLoaders = {{u"0.19.5"_s, true}, {u"0.19.4"_s, true}};
}

NewInstanceVersions::Offer NewInstanceVersions::offer(const QString &source, bool snapshots,
                                                      const QString &remembered) const
{
    const QString wanted = remembered.isEmpty() ? defaultVersion() : remembered;
    const bool fabric = source == "fabric"_L1;
    // An empty Fabric list filters nothing: better every version than none.
    const QSet<QString> supported = VersionLists::versionSet(m_fabricGames);
    Offer offer;
    for (const GameVersion &version : m_gameVersions) {
        // Versions that are neither release nor snapshot are left out even with snapshots on.
        if (!version.isRelease() && !(snapshots && version.isSnapshot()))
            continue;
        if (fabric && !supported.isEmpty() && !supported.contains(version.id))
            continue;
        // Taken before the append, when the size equals the index this version is about to get.
        if (version.id == wanted)
            offer.current = int(offer.versions.size());
        offer.versions.append({version.id, version.isSnapshot()});
    }
    // The wanted version may have been filtered out, such as a remembered snapshot with snapshots
    // off; the first one offered is then selected.
    if (offer.current < 0 && !offer.versions.isEmpty())
        offer.current = 0;
    offer.loaders = VersionLists::stableVersions(m_fabricLoaders);
    // The count is used twice: to pick singular or plural, then to fill the %1 of the form picked.
    offer.status =
        countedText(offer.versions.size(), windowText("%1 version"), windowText("%1 versions"))
            .arg(offer.versions.size());
    if (fabric)
        offer.status += windowText(" with Fabric support");
    return offer;
}
