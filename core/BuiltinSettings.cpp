#include "core/BuiltinSettings.h"

#include <array>
#include <cstddef>

using namespace Qt::StringLiterals;

namespace {

// A text kept in the program as bytes mixed with a position-dependent key, so that it does not
// stand in the executable as plain text.
template<std::size_t N>
struct ScrambledText {
    std::array<unsigned char, N> bytes;
};

constexpr unsigned char keyAt(std::size_t index)
{
    return static_cast<unsigned char>(0x5A ^ (index * 37 + 11));
}

template<std::size_t N>
consteval ScrambledText<N - 1> scramble(const char (&text)[N])
{
    ScrambledText<N - 1> scrambled{};
    for (std::size_t i = 0; i + 1 < N; ++i)
        scrambled.bytes[i] = static_cast<unsigned char>(text[i]) ^ keyAt(i);
    return scrambled;
}

template<std::size_t N>
QString unscramble(const ScrambledText<N> &scrambled)
{
    QByteArray text(static_cast<qsizetype>(N), Qt::Uninitialized);
    for (std::size_t i = 0; i < N; ++i)
        text[static_cast<qsizetype>(i)] = static_cast<char>(scrambled.bytes[i] ^ keyAt(i));
    return QString::fromUtf8(text);
}

constexpr auto versionManifest =
    scramble("https://piston-meta.mojang.com/mc/game/version_manifest_v2.json");
constexpr auto javaRuntimeIndex =
    scramble("https://piston-meta.mojang.com/v1/products/java-runtime/"
             "2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json");
constexpr auto libraryRepository = scramble("https://libraries.minecraft.net/");
constexpr auto assetObjects = scramble("https://resources.download.minecraft.net/");
constexpr auto fabricMeta = scramble("https://meta.fabricmc.net/v2");
constexpr auto modsManifest = scramble("https://quennith.net/halvoran/mods/mods-manifest.json");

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
};

QString builtinAddress(BuiltinSettings::Role role)
{
    using BuiltinSettings::Role;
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
    }
    return {};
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
    for (const Route &route : routeTable) {
        if (route.role == role)
            return base->toString(QUrl::StripTrailingSlash) + route.path;
    }
    return builtinAddress(role);
}

std::optional<QUrl> servicesBase()
{
    const QUrl base(qEnvironmentVariable("HALVORAN_SERVICES_BASE"), QUrl::StrictMode);
    const QString scheme = base.scheme();
    if (!base.isValid() || (scheme != "http"_L1 && scheme != "https"_L1)
        || !isLoopbackHostName(base.host()) || !base.userInfo().isEmpty() || base.hasQuery()
        || base.hasFragment())
        return std::nullopt;
    return base;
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

QString msaClientId()
{
    return u"97f8f573-1e61-493b-94e6-70fd5bac109d"_s;
}

int buildNumber()
{
    return 323;
}

} // namespace BuiltinSettings
