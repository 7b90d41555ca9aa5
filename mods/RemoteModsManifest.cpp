/*
 * Turns manifest bytes from a mod server into a ModsManifest, or into the text of the first rule
 * they break. The bytes pass the size cap, then JSON parsing, then the manifest-wide fields, then
 * the mod entries in list order, so that order decides which fault is reported. Each check hands
 * back an empty text when its rules hold. The caller's manifest and body are written only after
 * all of them have passed.
 */
#include "mods/RemoteModsManifest.h"

#include "core/BuiltinSettings.h"
#include "core/PortableNames.h"
#include "mods/ModsManifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// \A and \z rather than ^ and $, which would also accept a name ending in a line break.
bool isSafeJarName(const QString &file)
{
    // The first character must be a letter or digit, so ".a.jar" and "-a.jar" fail. The pattern
    // alone would accept "a..b.jar", which the separate test for two dots refuses.
    static const QRegularExpression name(u"\\A[A-Za-z0-9][A-Za-z0-9._+-]*\\.jar\\z"_s);
    return name.match(file).hasMatch() && !file.contains(".."_L1)
           && PortableNames::isPortable(file);
}

// The first broken rule of one "mods" entry, or an empty text.
QString checkModEntry(const QJsonObject &entry, bool manifestIsLocal)
{
    const QString file = entry.value("file"_L1).toString();
    if (!isSafeJarName(file))
        return u"unsafe mod file name \""_s + file + u'"';
    if (!isSha256Hex(entry.value("sha256"_L1).toString()))
        return u"%1 has no valid sha256"_s.arg(file);
    if (!isTrustedModUrl(QUrl(entry.value("url"_L1).toString(), QUrl::TolerantMode),
                         manifestIsLocal))
        return u"%1 url must be https://"_s.arg(file) + BuiltinSettings::makerModHost() + u"/..."_s;
    // A missing or non-numeric size reads as 0 and is accepted; a negative one, or one above
    // 268435456, is refused.
    const double size = entry.value("size"_L1).toDouble(0);
    if (!(size >= 0 && size <= double(modJarMaxBytes)))
        return u"%1 has an unreasonable size"_s.arg(file);
    return {};
}

// The first broken rule of the whole manifest, or an empty text.
QString checkManifest(const QByteArray &bytes, bool manifestIsLocal, QJsonObject *root)
{
    if (bytes.size() > remoteManifestMaxBytes)
        return u"manifest too large"_s;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return u"manifest is not valid JSON"_s;
    *root = document.object();
    // An absent formatVersion is accepted, but one that yields no integer counts as 0 and is
    // refused.
    if (root->contains("formatVersion"_L1)
        && manifestInt32(root->value("formatVersion"_L1)).value_or(0) != 1)
        return u"unsupported manifest formatVersion"_s;
    if (!root->value("release"_L1).isObject())
        return u"manifest has no release {epoch, seq} block"_s;
    const QJsonObject release = root->value("release"_L1).toObject();
    // A missing epoch counts as 0 and fails; of seq only the presence is checked here.
    if (manifestInt32(release.value("epoch"_L1)).value_or(0) < 1 || !release.contains("seq"_L1))
        return u"release needs epoch >= 1 and seq"_s;
    // A missing or non-array value becomes an empty array, which is refused too.
    const QJsonArray mods = root->value("mods"_L1).toArray();
    if (mods.isEmpty())
        return u"manifest lists no mods"_s;
    bool hasClient = false;
    for (const QJsonValue entry : mods) {
        // An entry that is no object becomes an empty one and fails on its empty file name.
        const QJsonObject mod = entry.toObject();
        if (const QString broken = checkModEntry(mod, manifestIsLocal); !broken.isEmpty())
            return broken;
        hasClient = hasClient || mod.value("role"_L1).toString() == "client"_L1;
    }
    if (!hasClient)
        return u"manifest has no client mod"_s;
    return {};
}

} // namespace

bool isLocalHost(const QString &host)
{
    return BuiltinSettings::isLoopbackHostName(host) || host == "[::1]"_L1;
}

bool isTrustedModUrl(const QUrl &url, bool manifestIsLocal)
{
    const QString scheme = url.scheme();
    if (scheme == "https"_L1 && url.host() == BuiltinSettings::makerModHost())
        return true;
    return manifestIsLocal && (scheme == "http"_L1 || scheme == "https"_L1)
           && isLocalHost(url.host());
}

bool validateRemoteManifest(const QByteArray &bytes, bool manifestIsLocal, ModsManifest *manifest,
                            QByteArray *body, QString *error)
{
    QJsonObject root;
    const QString broken = checkManifest(bytes, manifestIsLocal, &root);
    if (!broken.isEmpty()) {
        // error may be null; manifest and body may not.
        if (error)
            *error = broken;
        return false;
    }
    // Every entry has a safe file name, so the set read from memory is the one a set folder
    // holding these bytes would give.
    *manifest = ModsManifest::fromJson(root);
    *body = bytes;
    return true;
}
