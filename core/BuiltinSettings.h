#pragma once

#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <span>

// The launcher's built-in service addresses and identifiers. Addresses are kept scrambled in
// the program and unscrambled when asked for.
//
// HALVORAN_SERVICES_BASE, when it holds an http(s) address on a loopback host, redirects every
// address to that base plus the role's fixed path, so tests and benchmarks can stand up the
// services locally. Any other value is ignored: it can never send the launcher elsewhere.
namespace BuiltinSettings {

enum class Role {
    VersionManifest,
    JavaRuntimeIndex,
    LibraryRepository,
    AssetObjects,
    FabricMeta,
    ModsManifest,
    MsaAuthority,       // identity platform; "/authorize" follows it
    MsaToken,           // the identity platform's token endpoint
    XboxUserAuth,       // Xbox Live user authentication
    XstsAuthorize,      // XSTS authorization
    MinecraftLogin,     // game-services login with the Xbox identity
    MinecraftProfile,   // game-services profile of the signed-in player
    SessionServer,      // base of the session server's join and profile lookups, ending in "/"
    StoreApi,           // the maker's store API for the web account, ending in "/api/stripe"
    DiscordLinkService, // root of the maker's Discord-link service; the call paths follow it
    UpdateFeed,         // the launcher's own update feed on the maker's web domain
    SkinEditor,         // the game maker's web page where players change their skin
    ModrinthApi,        // Modrinth's API, version 2, ending in "/v2"
    ModrinthCdn,        // prefix of Modrinth's file CDN, ending in "/"
    ModrinthSite,       // Modrinth's web site; project pages follow it
};

struct Route {
    Role role;
    QLatin1StringView name;
    // Appended to the services base when redirected; a base address keeps its trailing "/".
    QLatin1StringView path;
};

// Every role with its redirect path, in declaration order. The service fakes serve the same.
std::span<const Route> routes();

// The address for a role: redirected under HALVORAN_SERVICES_BASE, else the built-in one.
QString address(Role role);

// The redirect base from HALVORAN_SERVICES_BASE, when it is an accepted loopback address.
std::optional<QUrl> servicesBase();

// True for the host names that always mean this machine: localhost, 127.0.0.1 and ::1.
bool isLoopbackHostName(const QString &host);

// The hosts a modpack's own files may be downloaded from: Modrinth's CDN and three public code
// hosts, compared exactly (no sub-domains).
QStringList packFileHosts();
// The prefix a pack file's address must start with for host: "https://<host>/", or
// "<base>/pack-hosts/<host>/" while the services are redirected.
QString packFileHostPrefix(const QString &host);

// Plain identifiers.
QString makerWebSite(); // https address shown in the User-Agent
QString makerModHost(); // host that serves the maker's mod set
// The only domain (with its sub-domains) that launcher updates are downloaded from.
QString makerWebDomain();
// Microsoft identity-platform application id (GUID text). HALVORAN_MSA_CLIENT_ID, when set,
// takes its place (empty: sign-in not configured); a client id sends no token anywhere else.
QString msaClientId();
QString msaScope();              // scope of the authorize and token requests
QString xboxSiteName();          // site name of the Xbox Live user authentication
QString xboxRelyingParty();      // relying party of the Xbox user token
QString minecraftRelyingParty(); // relying party of the XSTS token for the game services
int buildNumber();               // the launcher's build, as the game and the web services are told
QString versionText();           // the launcher's version as people read it

// The maker's Discord-link service: its call paths below DiscordLinkService and the names of the
// headers that carry a signed request's parts. The signing key is not built in (see
// services/LinkSigningKey.h).
QString linkStartPath();
QString oauthStartPath();
QString linkCompletePath();
QString linkStatusPath(); // holds one "%1" for the percent-encoded dashed uuid
QString unlinkPath();
QByteArray buildHeaderName();
QByteArray timestampHeaderName();
QByteArray nonceHeaderName();
QByteArray signatureHeaderName();

} // namespace BuiltinSettings
