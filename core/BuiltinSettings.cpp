/*
 * Answers which address or identifier the launcher uses for each service it talks to. address asks
 * servicesBase for a redirect first: with one, the role's path from routeTable is joined to the
 * base; without one, builtinAddress unscrambles the text that scramble mixed at compile time. The
 * pack-host prefix follows the same redirect, while the identifiers ignore it. Nothing is cached,
 * so the environment is read again on each call. A new role needs its enumerator, a scrambled
 * constant, a row in routeTable and a case in builtinAddress.
 */
#include "core/BuiltinSettings.h"

#include "core/EnvironmentVariables.h"

#include <array>
#include <cstddef>

using namespace Qt::StringLiterals;

namespace {

// A text kept in the program as bytes mixed with a position-dependent key, so that it does not
// stand in the executable as plain text.
template<std::size_t N>
struct ScrambledText {
    // Holds no closing zero, so the length is known only from N.
    std::array<unsigned char, N> bytes;
};

// Gives the key byte for one position: index 0 gives 0x5A ^ 11 = 0x51, and index 7 gives 0x5A ^
// 270 = 0x154, which the cast cuts to 0x54. Both directions call this function, so a changed
// formula still matches on both sides.
constexpr unsigned char keyAt(std::size_t index)
{
    return static_cast<unsigned char>(0x5A ^ (index * 37 + 11));
}

// Being consteval, it runs in the compiler alone, and the running program needs only the mixed
// bytes. N counts the literal's closing zero, hence the N - 1 in the result: "abc" has N = 4 and
// stores three bytes.
template<std::size_t N>
consteval ScrambledText<N - 1> scramble(const char (&text)[N])
{
    ScrambledText<N - 1> scrambled{};
    // The bound leaves out the closing zero. An "h" at index 0 becomes 0x68 ^ 0x51 = 0x39.
    for (std::size_t i = 0; i + 1 < N; ++i)
        scrambled.bytes[i] = static_cast<unsigned char>(text[i]) ^ keyAt(i);
    return scrambled;
}

// Mixing a byte a second time with the same key byte restores it: 0x39 ^ 0x51 = 0x68, the "h"
// again. The plain text exists only in the returned string, built anew on each call.
template<std::size_t N>
QString unscramble(const ScrambledText<N> &scrambled)
{
    // The buffer starts with undefined content; the loop must write all N bytes before the text is
    // read.
    QByteArray text(static_cast<qsizetype>(N), Qt::Uninitialized);
    for (std::size_t i = 0; i < N; ++i)
        text[static_cast<qsizetype>(i)] = static_cast<char>(scrambled.bytes[i] ^ keyAt(i));
    return QString::fromUtf8(text);
}

// Whether a text ends in "/" matters to callers that append to it, so each constant must agree on
// that with its path in routeTable: libraryRepository ends in "/" in both places, fabricMeta in
// neither.
constexpr auto versionManifest =
    scramble("https://piston-meta.mojang.com/mc/game/version_manifest_v2.json");
constexpr auto javaRuntimeIndex =
    scramble("https://piston-meta.mojang.com/v1/products/java-runtime/"
             "2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json");
constexpr auto libraryRepository = scramble("https://libraries.minecraft.net/");
constexpr auto assetObjects = scramble("https://resources.download.minecraft.net/");
constexpr auto fabricMeta = scramble("https://meta.fabricmc.net/v2");
constexpr auto modsManifest = scramble("https://quennith.net/halvoran/mods/mods-manifest.json");
constexpr auto msaAuthority = scramble("https://login.microsoftonline.com/consumers/oauth2/v2.0");
constexpr auto msaToken = scramble("https://login.microsoftonline.com/consumers/oauth2/v2.0/token");
constexpr auto xboxUserAuth = scramble("https://user.auth.xboxlive.com/user/authenticate");
constexpr auto xstsAuthorize = scramble("https://xsts.auth.xboxlive.com/xsts/authorize");
constexpr auto minecraftLogin =
    scramble("https://api.minecraftservices.com/authentication/login_with_xbox");
constexpr auto minecraftProfile = scramble("https://api.minecraftservices.com/minecraft/profile");
constexpr auto sessionServer = scramble("https://sessionserver.mojang.com/session/minecraft/");
constexpr auto msaScopeText = scramble("XboxLive.signin offline_access");
constexpr auto storeApi = scramble("https://quennith.net/api/stripe");
constexpr auto discordLinkService = scramble("https://link.quennith.net");
constexpr auto updateFeed = scramble("https://quennith.net/updates/windows.json");
constexpr auto skinEditor = scramble("https://www.minecraft.net/msaprofile/mygames/editskin");
constexpr auto modrinthApi = scramble("https://api.modrinth.com/v2");
constexpr auto modrinthCdn = scramble("https://cdn.modrinth.com/");
constexpr auto modrinthSite = scramble("https://modrinth.com");

// Each path starts with "/" because redirectRoot leaves none at the end of the base. The paths
// differ from one another, so a single local server can tell the roles apart, and they need not
// equal the built-in ones: javaRuntimeIndex is shorter here.
constexpr std::array routeTable{
    BuiltinSettings::Route{BuiltinSettings::Role::VersionManifest, "versionManifest"_L1,
                           "/mc/game/version_manifest_v2.json"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::JavaRuntimeIndex, "javaRuntimeIndex"_L1,
                           "/v1/products/java-runtime/all.json"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::LibraryRepository, "libraryRepository"_L1,
                           "/libraries/"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::AssetObjects, "assetObjects"_L1,
                           "/assets/objects/"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::FabricMeta, "fabricMeta"_L1,
                           "/fabric-meta/v2"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::ModsManifest, "modsManifest"_L1,
                           "/halvoran/mods/mods-manifest.json"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::MsaAuthority, "msaAuthorityBase"_L1,
                           "/msa/oauth2/v2.0"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::MsaToken, "msaTokenUrl"_L1,
                           "/msa/oauth2/v2.0/token"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::XboxUserAuth, "xboxUserAuthUrl"_L1,
                           "/user/authenticate"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::XstsAuthorize, "xstsAuthorizeUrl"_L1,
                           "/xsts/authorize"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::MinecraftLogin, "minecraftLoginUrl"_L1,
                           "/authentication/login_with_xbox"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::MinecraftProfile, "minecraftProfileUrl"_L1,
                           "/minecraft/profile"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::SessionServer, "sessionServerBase"_L1,
                           "/session/minecraft/"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::StoreApi, "storeApiBase"_L1, "/api/stripe"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::DiscordLinkService, "linkServiceBase"_L1,
                           "/discord-link"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::UpdateFeed, "updateFeed"_L1,
                           "/updates/windows.json"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::SkinEditor, "skinEditorUrl"_L1,
                           "/msaprofile/mygames/editskin"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::ModrinthApi, "modrinthApiBase"_L1,
                           "/modrinth/v2"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::ModrinthCdn, "modrinthCdnPrefix"_L1,
                           "/modrinth-cdn/"_L1},
    BuiltinSettings::Route{BuiltinSettings::Role::ModrinthSite, "modrinthSite"_L1,
                           "/modrinth-site"_L1},
};

QString builtinAddress(BuiltinSettings::Role role)
{
    using BuiltinSettings::Role;
    // There is no default, so a compiler that warns about unhandled enumerators can point out a
    // role without a case.
    switch (role) {
    case Role::VersionManifest:
        return unscramble(versionManifest);
    case Role::JavaRuntimeIndex:
        return unscramble(javaRuntimeIndex);
    case Role::LibraryRepository:
        return unscramble(libraryRepository);
    case Role::AssetObjects:
        return unscramble(assetObjects);
    case Role::FabricMeta:
        return unscramble(fabricMeta);
    case Role::ModsManifest:
        return unscramble(modsManifest);
    case Role::MsaAuthority:
        return unscramble(msaAuthority);
    case Role::MsaToken:
        return unscramble(msaToken);
    case Role::XboxUserAuth:
        return unscramble(xboxUserAuth);
    case Role::XstsAuthorize:
        return unscramble(xstsAuthorize);
    case Role::MinecraftLogin:
        return unscramble(minecraftLogin);
    case Role::MinecraftProfile:
        return unscramble(minecraftProfile);
    case Role::SessionServer:
        return unscramble(sessionServer);
    case Role::StoreApi:
        return unscramble(storeApi);
    case Role::DiscordLinkService:
        return unscramble(discordLinkService);
    case Role::UpdateFeed:
        return unscramble(updateFeed);
    case Role::SkinEditor:
        return unscramble(skinEditor);
    case Role::ModrinthApi:
        return unscramble(modrinthApi);
    case Role::ModrinthCdn:
        return unscramble(modrinthCdn);
    case Role::ModrinthSite:
        return unscramble(modrinthSite);
    }
    // Reached only by a value that is no enumerator of Role; the caller then gets a null string.
    return {};
}

// The base without a trailing "/", also when its path is the root alone, so paths append cleanly.
QString redirectRoot(const QUrl &base)
{
    QString root = base.toString(QUrl::StripTrailingSlash);
    while (root.endsWith(u'/'))
        root.chop(1);
    return root;
}

} // namespace

namespace BuiltinSettings {

std::span<const Route> routes()
{
    return routeTable;
}

QString address(Role role)
{
    const std::optional<QUrl> base = servicesBase();
    if (!base)
        return builtinAddress(role);
    // A linear search is enough for a table this small, and it does not depend on the order of the
    // rows.
    for (const Route &route : routeTable) {
        if (route.role == role)
            return redirectRoot(*base) + route.path;
    }
    // A role without a row would get its built-in address even while the others are redirected, so
    // the table must stay complete.
    return builtinAddress(role);
}

std::optional<QUrl> servicesBase()
{
    // An unset variable reads as an empty string, which makes an invalid QUrl and so means no
    // redirect. StrictMode refuses malformed text instead of repairing it.
    const QUrl base(qEnvironmentVariable(EnvironmentVariables::servicesBase), QUrl::StrictMode);
    const QString scheme = base.scheme();
    if (!base.isValid() || (scheme != "http"_L1 && scheme != "https"_L1)
        || !isLoopbackHostName(base.host()) || !base.userInfo().isEmpty() || base.hasQuery()
        || base.hasFragment())
        return std::nullopt;
    return base;
}

QStringList packFileHosts()
{
    // The first host is cut from the built-in CDN address, not from address(), so the list names
    // the real hosts even while a redirect is active; packFileHostPrefix does the mapping.
    return {QUrl(unscramble(modrinthCdn)).host(), u"github.com"_s,
            u"raw.githubusercontent.com"_s, u"gitlab.com"_s};
}

QString packFileHostPrefix(const QString &host)
{
    if (const std::optional<QUrl> base = servicesBase())
        return redirectRoot(*base) + u"/pack-hosts/"_s + host + u'/';
    return u"https://"_s + host + u'/';
}

bool isLoopbackHostName(const QString &host)
{
    return host == "localhost"_L1 || host == "127.0.0.1"_L1 || host == "::1"_L1;
}

QString makerWebSite()
{
    return u"https://quennith.net"_s;
}

QString makerModHost()
{
    return u"quennith.net"_s;
}

// The same text as makerModHost, but kept separately. The scrambled addresses spell the domain out
// too, so a change of domain has to reach all of them.
QString makerWebDomain()
{
    return u"quennith.net"_s;
}

QString msaClientId()
{
    // Tests for being set rather than for being filled, so an empty or blank value overrides the
    // built-in id with an empty one.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::msaClientId))
        return qEnvironmentVariable(EnvironmentVariables::msaClientId).trimmed();
    return u"97f8f573-1e61-493b-94e6-70fd5bac109d"_s;
}

QString msaScope()
{
    return unscramble(msaScopeText);
}

QString xboxSiteName()
{
    return u"user.auth.xboxlive.com"_s;
}

QString xboxRelyingParty()
{
    return u"http://auth.xboxlive.com"_s;
}

QString minecraftRelyingParty()
{
    return u"rp://api.minecraftservices.com/"_s;
}

// Not derived from versionText, nor the other way round; a new release has to update each by hand.
int buildNumber()
{
    return 323;
}

QString linkStartPath()
{
    return u"/v1/link/start"_s;
}

QString oauthStartPath()
{
    return u"/v1/link/oauth/start"_s;
}

QString linkCompletePath()
{
    return u"/v1/link/complete"_s;
}

QString linkStatusPath()
{
    return u"/v1/link/status/%1"_s;
}

QString unlinkPath()
{
    return u"/v1/link/unlink"_s;
}

QByteArray buildHeaderName()
{
    return "X-Halvoran-Build";
}

QByteArray timestampHeaderName()
{
    return "X-Halvoran-Timestamp";
}

QByteArray nonceHeaderName()
{
    return "X-Halvoran-Nonce";
}

QByteArray signatureHeaderName()
{
    return "X-Halvoran-Signature";
}

QString versionText()
{
    return u"Build 3.3"_s;
}

} // namespace BuiltinSettings
