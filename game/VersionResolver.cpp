/*
 * Resolves a game version in a chain of requests: the manifest gives the address of the version
 * file, and the version file is either stored as it is or merged with a Fabric profile first. When
 * no loader version was named, a further request for the loader list comes before the Fabric
 * profile. Each step runs in the reply of the one before and hands the callback on, so one failure
 * ends the chain with one report. Values of a request travel in the lambdas, not in members, so
 * several resolves can be under way at once.
 */
#include "game/VersionResolver.h"

#include "core/BuiltinSettings.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/PortableNames.h"
#include "game/FabricProfile.h"
#include "net/HttpFetch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr auto defaultVersion = "1.21.11"_L1;
constexpr auto vanillaLoader = "vanilla"_L1;

// The address of the version's file: the first manifest entry with exactly that id.
QString versionFileAddress(const QJsonObject &manifest, const QString &version)
{
    // An entry that matches but has no "url" gives an empty text, the same as no match, and
    // resolve() reports both as a version that isn't available.
    for (const QJsonValue &value : manifest.value("versions"_L1).toArray()) {
        const QJsonObject entry = value.toObject();
        if (entry.value("id"_L1).toString() == version)
            return entry.value("url"_L1).toString();
    }
    return {};
}

// A list of versions must at least be an object with a "versions" array; anything else is a
// garbled answer, not a list without the version.
bool isVersionList(const QJsonDocument &manifest)
{
    return manifest.isObject() && manifest.object().value("versions"_L1).isArray();
}

QString unreadableAnswerText(const QUrl &url)
{
    // Names the host alone, which keeps a long address out of the message shown to the user.
    return VersionResolver::tr("The answer from %1 could not be read.").arg(url.host());
}

QString refusedVersionIdText(const QString &versionId)
{
    return VersionResolver::tr("\"%1\" isn't a valid version name.").arg(versionId);
}

// Writes the profile under versions/<id>/<id>.json. A failed write still gives the complete
// in-memory profile, which is all the launcher works from.
VersionResolver::Result storeProfile(QJsonObject profile, const QString &mcVersion,
                                     const QString &loaderVersion, const QString &versionId)
{
    // Set before writing, so that the id inside the profile, the folder, the file name and the
    // returned result all agree, whatever id the incoming JSON carried.
    profile.insert("id"_L1, versionId);
    const QString folder = Paths::ensureDir(Paths::versionsDir() + u'/' + versionId);
    VersionResolver::Result result{mcVersion, loaderVersion, versionId, profile,
                                   folder + u'/' + versionId + u".json"_s};
    QString error;
    // The failure is logged and not passed on: the result is returned either way, so profilePath
    // may name a file that was not written.
    if (!writeJsonFile(result.profilePath, profile, Platform::FileAccess::Default, &error))
        qInfo("VERSION_PROFILE_UNWRITTEN %s: %s", qPrintable(result.profilePath),
              qPrintable(error));
    return result;
}

} // namespace

QString versionManifestUrl()
{
    return BuiltinSettings::address(BuiltinSettings::Role::VersionManifest);
}

QString VersionResolver::defaultGameVersion()
{
    return defaultVersion;
}

VersionResolver::VersionResolver(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

void VersionResolver::resolve(const QString &version, const QString &loader, Callback callback)
{
    const QString mcVersion = version.isEmpty() ? defaultGameVersion() : version;
    // The version id as far as it is known now; a loader from the list is checked once chosen.
    const bool loaderGiven = loader != vanillaLoader && !loader.isEmpty();
    // With "1.21.11" and a named loader "0.16.0" this is "1.21.11-fabric-0.16.0". With an empty
    // loader only "1.21.11" can be checked here, and resolveFabric() checks the full id after
    // choosing.
    const QString versionId = loaderGiven ? FabricProfile::versionId(mcVersion, loader) : mcVersion;
    // The id becomes both a folder and a file name in storeProfile(), so it has to pass before the
    // first request goes out.
    if (!PortableNames::isPortable(versionId)) {
        failLater(std::move(callback), refusedVersionIdText(versionId));
        return;
    }

    // Replies can arrive after the resolver is destroyed. The pointer then reads as null, and the
    // handler must return before it touches self or the callback.
    QPointer<VersionResolver> self(this);
    const QUrl listUrl(versionManifestUrl(), QUrl::TolerantMode);
    // The lambda is mutable so that the callback can be moved on to the next step; in a const one
    // std::move would only copy it.
    fetchWithRetry(m_manager, listUrl,
                   [self, mcVersion, loader, listUrl, callback = std::move(callback)](
                       const RequestOutcome &outcome, const QByteArray &body) mutable {
                       if (!self)
                           return;
                       if (!outcome.succeeded()) {
                           callback(
                               false, {},
                               tr("Minecraft version list: %1").arg(fetchFailureText(outcome)));
                           return;
                       }
                       const QJsonDocument manifest = QJsonDocument::fromJson(body);
                       // Checked apart from the lookup below, so that a garbled reply is not
                       // reported to the user as a version that doesn't exist.
                       if (!isVersionList(manifest)) {
                           callback(false, {}, unreadableAnswerText(listUrl));
                           return;
                       }
                       const QString address = versionFileAddress(manifest.object(), mcVersion);
                       if (address.isEmpty()) {
                           callback(false, {}, tr("Minecraft %1 isn't available.").arg(mcVersion));
                           return;
                       }
                       // The callback now belongs to the next step, so nothing after this call may
                       // use it.
                       self->fetchVersionFile(QUrl(address, QUrl::TolerantMode), mcVersion, loader,
                                              std::move(callback));
                   });
}

void VersionResolver::fetchVersionFile(const QUrl &url, const QString &mcVersion,
                                       const QString &loader, Callback callback)
{
    QPointer<VersionResolver> self(this);
    fetchWithRetry(
        m_manager, url,
        [self, url, mcVersion, loader, callback = std::move(callback)](
            const RequestOutcome &outcome, const QByteArray &body) mutable {
            if (!self)
                return;
            if (!outcome.succeeded()) {
                callback(false, {},
                         tr("Couldn't download the Minecraft version file: %1")
                             .arg(fetchFailureText(outcome)));
                return;
            }
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isObject()) {
                callback(false, {}, unreadableAnswerText(url));
                return;
            }
            // Only the exact text "vanilla" means the plain game. An empty loader goes to Fabric
            // as well, where it asks for a version to be chosen from the list.
            if (loader != vanillaLoader) {
                self->resolveFabric(document.object(), mcVersion, loader, std::move(callback));
                return;
            }
            // The plain game has no loader version, and its version id is the game version itself,
            // which resolve() has already checked.
            callback(true, storeProfile(document.object(), mcVersion, {}, mcVersion), {});
        });
}

void VersionResolver::resolveFabric(const QJsonObject &vanillaJson, const QString &mcVersion,
                                    const QString &loaderVersion, Callback callback)
{
    // A named loader skips the list request; its full version id was checked in resolve() before
    // anything was fetched.
    if (!loaderVersion.isEmpty()) {
        fetchFabricProfile(vanillaJson, mcVersion, loaderVersion, std::move(callback));
        return;
    }
    const QUrl listUrl = FabricProfile::loaderListUrl(mcVersion);
    if (listUrl.isEmpty()) {
        failLater(std::move(callback), refusedVersionIdText(mcVersion));
        return;
    }
    QPointer<VersionResolver> self(this);
    // The version file is captured by value and carried through this extra request, because the
    // merge at the end of the chain needs it.
    fetchWithRetry(
        m_manager, listUrl,
        [self, vanillaJson, mcVersion, listUrl, callback = std::move(callback)](
            const RequestOutcome &outcome, const QByteArray &body) mutable {
            if (!self)
                return;
            if (!outcome.succeeded()) {
                callback(false, {},
                         QObject::tr("Fabric loader list: %1").arg(fetchFailureText(outcome)));
                return;
            }
            const QJsonDocument list = QJsonDocument::fromJson(body);
            if (!list.isArray()) {
                callback(false, {}, unreadableAnswerText(listUrl));
                return;
            }
            // An empty array is a valid answer, saying that Fabric has nothing for this game
            // version, so it gets its own message and not the one for an unreadable reply.
            if (list.array().isEmpty()) {
                callback(false, {}, QObject::tr("No Fabric loader for this Minecraft version"));
                return;
            }
            const QString chosen = FabricProfile::chooseLoaderVersion(list.array());
            if (chosen.isEmpty()) {
                callback(false, {}, QObject::tr("Fabric loader version missing"));
                return;
            }
            const QString versionId = FabricProfile::versionId(mcVersion, chosen);
            // The loader version came from the reply, so resolve() could not include it in its
            // check. The complete id is tested here, before the profile is fetched and a folder is
            // named after it.
            if (!PortableNames::isPortable(versionId)) {
                callback(false, {}, refusedVersionIdText(versionId));
                return;
            }
            self->fetchFabricProfile(vanillaJson, mcVersion, chosen, std::move(callback));
        });
}

void VersionResolver::fetchFabricProfile(const QJsonObject &vanillaJson, const QString &mcVersion,
                                         const QString &loaderVersion, Callback callback)
{
    // Both routes meet here, with a loader version that was either named by the caller or chosen
    // from the list, and never empty.
    const QUrl profileUrl = FabricProfile::profileUrl(mcVersion, loaderVersion);
    if (profileUrl.isEmpty()) {
        failLater(std::move(callback),
                  refusedVersionIdText(FabricProfile::versionId(mcVersion, loaderVersion)));
        return;
    }
    QPointer<VersionResolver> self(this);
    fetchWithRetry(m_manager, profileUrl,
                   [self, vanillaJson, mcVersion, loaderVersion, profileUrl,
                    callback = std::move(callback)](const RequestOutcome &outcome,
                                                    const QByteArray &body) {
                       if (!self)
                           return;
                       if (!outcome.succeeded()) {
                           callback(false, {},
                                    tr("Fabric profile: %1").arg(fetchFailureText(outcome)));
                           return;
                       }
                       const QJsonDocument fabric = QJsonDocument::fromJson(body);
                       if (!fabric.isObject()) {
                           callback(false, {}, unreadableAnswerText(profileUrl));
                           return;
                       }
                       // Stored under the combined id, so the merged profile gets a folder of its
                       // own and the plain version's profile is not overwritten.
                       callback(true,
                                storeProfile(FabricProfile::merge(vanillaJson, fabric.object()),
                                             mcVersion, loaderVersion,
                                             FabricProfile::versionId(mcVersion, loaderVersion)),
                                {});
                   });
}

void VersionResolver::failLater(Callback callback, const QString &error)
{
    // A zero timer runs once control is back in the event loop, so the caller can finish its own
    // set-up before the callback comes. With this as the context object, a resolver destroyed
    // before then drops the callback, just as the reply handlers do.
    QTimer::singleShot(0, this,
                       [callback = std::move(callback), error] { callback(false, {}, error); });
}
