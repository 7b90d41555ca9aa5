/*
 * Looks up a player's skin in steps that hand over to one another through callbacks. A lookup with
 * an access token asks the profile service and falls back to the session server when that yields
 * no skin address; without a token it starts at the session server. Both ways end in download,
 * which checks the address, fetches with a size limit, checks the PNG signature, decodes on the
 * pool and writes the cache that cached later reads. The caller's callback travels through the
 * whole path, so each branch must either pass it on or call it.
 */
#include "services/SkinService.h"

#include "core/BuiltinSettings.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/PlayerUuid.h"
#include "net/BoundedGet.h"
#include "net/HttpFetch.h"
#include "net/WatchedRequest.h"
#include "platform/Platform.h"
#include "services/PictureDecoding.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

constexpr int profileTimeoutMs = 20000;
// Skin files come from addresses in a profile answer; even high-resolution skins stay far below.
constexpr BoundedGetLimits skinLimits{.maxBytes = 2 * 1024 * 1024, .timeoutMs = 20000};
// High-resolution skins are 512 pixels wide at most; a kept file is held to the same sizes.
constexpr PictureLimits skinPictureLimits{.maxBytes = skinLimits.maxBytes, .maxSide = 1024};
// 64 x 32 is the size of the older skin layout; anything smaller cannot hold one.
constexpr int minimumWidth = 64;
constexpr int minimumHeight = 32;

bool isUsableSkin(const QImage &image)
{
    return !image.isNull() && image.width() >= minimumWidth && image.height() >= minimumHeight;
}

bool isPng(const QByteArray &bytes)
{
    // The format hint alone would still let other decoders try; only PNG files are skins.
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// Keeps the failure result the same on all paths: no success, a null image, not slim.
void fail(const SkinService::SkinCallback &done)
{
    done(false, QImage(), false);
}

} // namespace

// The manager is only stored, not owned, so it must outlive the lookups made through it.
SkinService::SkinService(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager)
{
}

// Reads the pair of files that download writes, under the same picture limits. On false, neither
// output is touched, so a caller can keep a default in them.
bool SkinService::cached(const QString &uuid, QImage *image, bool *slim)
{
    const QString compact = compactPlayerUuid(uuid);
    if (compact.isEmpty())
        return false;
    const QString base = skinsDir() + u'/' + compact;
    const QImage skin = readPictureFile(base + u".png"_s, skinPictureLimits, "PNG");
    if (!isUsableSkin(skin))
        return false;
    // The picture alone is enough: a model file that is missing or unreadable gives an empty
    // object, and the skin counts as not slim.
    const QJsonObject model = readJsonFile(base + u".json"_s).value_or(QJsonObject());
    if (image)
        *image = skin;
    if (slim)
        *slim = model.value("slim"_L1).toBool(false);
    return true;
}

QString SkinService::skinsDir()
{
    const QString folder = Paths::dataFile(u"skins"_s);
    QDir().mkpath(folder);
    return folder;
}

QUrl SkinService::downloadUrl(const QString &url)
{
    QUrl address(url);
    // QUrl keeps the scheme in lower case, so these comparisons also hold for "HTTP". Loopback
    // hosts keep plain http, which lets a local test server work without a certificate.
    if (address.scheme() == "http"_L1 && !BuiltinSettings::isLoopbackHostName(address.host()))
        address.setScheme(u"https"_s);
    // Addresses come from web answers: never let one read a local file.
    if (!address.isValid() || (address.scheme() != "http"_L1 && address.scheme() != "https"_L1)
        || address.host().isEmpty())
        return {};
    return address;
}

void SkinService::fetchForAccount(const QString &uuid, const QString &accessToken,
                                  SkinCallback done)
{
    // A blank uuid fails at once, with done called before this returns. A malformed one still goes
    // on when there is a token, since the profile request is tied to the token and not to the
    // uuid.
    if (uuid.trimmed().isEmpty()) {
        fail(done);
        return;
    }
    if (accessToken.isEmpty()) {
        fromSessionServer(uuid, std::move(done));
        return;
    }
    QNetworkRequest request =
        launcherRequest(QUrl(BuiltinSettings::address(BuiltinSettings::Role::MinecraftProfile)),
                        profileTimeoutMs, true);
    request.setRawHeader("Authorization", "Bearer " + accessToken.toUtf8());
    QNetworkReply *reply = WatchedRequest::get(m_manager, request);
    // A profile with its skins and capes: a few KiB.
    WatchedRequest::capBody(reply, WatchedRequest::smallAnswerCap);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, uuid, done = std::move(done)] { onProfileReply(reply, uuid, done); });
}

// A failed request is not the end of the lookup: skins stays empty, so no address is found and the
// session server is asked instead.
void SkinService::onProfileReply(QNetworkReply *reply, const QString &uuid, SkinCallback done)
{
    reply->deleteLater();
    QJsonArray skins;
    if (reply->error() == QNetworkReply::NoError)
        skins = QJsonDocument::fromJson(reply->readAll()).object().value("skins"_L1).toArray();

    // The first skin is the default and an ACTIVE one replaces it. INACTIVE, ACTIVE picks the
    // second; a list with no ACTIVE entry keeps the first; an empty list leaves no address.
    QJsonObject chosen = skins.isEmpty() ? QJsonObject() : skins.first().toObject();
    for (const QJsonValue &skin : skins) {
        if (skin.toObject().value("state"_L1).toString().compare("ACTIVE"_L1, Qt::CaseInsensitive)
            == 0) {
            chosen = skin.toObject();
            break;
        }
    }
    const QString url = chosen.value("url"_L1).toString();
    if (url.isEmpty()) {
        fromSessionServer(uuid, std::move(done));
        return;
    }
    // A missing or unknown variant counts as not slim.
    const bool slim =
        chosen.value("variant"_L1).toString().compare("SLIM"_L1, Qt::CaseInsensitive) == 0;
    download(uuid, url, slim, std::move(done));
}

// Needs a real uuid, because its compact form becomes the last part of the request path.
void SkinService::fromSessionServer(const QString &uuid, SkinCallback done)
{
    const QString compact = compactPlayerUuid(uuid);
    if (compact.isEmpty()) {
        fail(done);
        return;
    }
    const QUrl profile(BuiltinSettings::address(BuiltinSettings::Role::SessionServer)
                       + u"profile/"_s + compact);
    // A profile with its name and textures: a few KiB.
    FetchOptions options;
    options.maxBytes = WatchedRequest::smallAnswerCap;
    // fetchAttempt is given no context object, unlike connect and boundedGet, so the QPointer has
    // to tell whether the service still exists before this is used.
    fetchAttempt(
        m_manager, profile,
        [this, uuid, done = std::move(done), alive = QPointer<SkinService>(this)](
            const RequestOutcome &outcome, const QByteArray &body) {
            if (!alive)
                return; // the callback goes with its service
            if (!outcome.succeeded()) {
                fail(done);
                return;
            }
            const QJsonArray properties =
                QJsonDocument::fromJson(body).object().value("properties"_L1).toArray();
            for (const QJsonValue &property : properties) {
                if (property.toObject().value("name"_L1).toString() != "textures"_L1)
                    continue;
                // The property's value is Base64 text holding a second JSON document. Decoded, the
                // address sits under textures, SKIN, url, and the model under metadata beside it.
                const QByteArray decoded = QByteArray::fromBase64(
                    property.toObject().value("value"_L1).toString().toLatin1());
                const QJsonObject skin = QJsonDocument::fromJson(decoded)
                                             .object()
                                             .value("textures"_L1)
                                             .toObject()
                                             .value("SKIN"_L1)
                                             .toObject();
                const QString url = skin.value("url"_L1).toString();
                // Without a skin address the loop ends and the call to fail after it reports the
                // result.
                if (url.isEmpty())
                    break;
                const bool slim =
                    skin.value("metadata"_L1).toObject().value("model"_L1).toString() == "slim"_L1;
                download(uuid, url, slim, done);
                // Returning here keeps the callback to one call, as the end of the lambda reports
                // a failure.
                return;
            }
            fail(done);
        },
        currentRetryNoticeHook(), 1, options);
}

// The common end of both lookups. The slim flag comes from the caller, since it is not read from
// the picture, and is stored beside it for cached.
void SkinService::download(const QString &uuid, const QString &url, bool slim, SkinCallback done)
{
    const QUrl address = downloadUrl(url);
    if (address.isEmpty()) {
        fail(done);
        return;
    }
    boundedGet(m_manager, address, skinLimits, this,
               [this, uuid, slim, done = std::move(done)](bool ok, const QByteArray &body,
                                                          const QString &) {
                   if (!ok || !isPng(body)) {
                       fail(done);
                       return;
                   }
                   // body is captured along with the decoded image so that the cache gets the
                   // bytes as received, not a re-encoded picture.
                   decodePictureInBackground(
                       body, skinPictureLimits, this,
                       [uuid, slim, body, done](const QImage &skin) {
                           if (!isUsableSkin(skin)) {
                               fail(done);
                               return;
                           }
                           // Only a real uuid names a file; the skin is still shown without one.
                           if (const QString compact = compactPlayerUuid(uuid);
                               !compact.isEmpty()) {
                               const QString base = skinsDir() + u'/' + compact;
                               // The model is written only after the picture was, so a failed
                               // picture write leaves the model file untouched.
                               if (Platform::writeFileAtomically(base + u".png"_s, body))
                                   writeJsonFile(base + u".json"_s, QJsonObject{{"slim"_L1, slim}});
                           }
                           done(true, skin, slim);
                       },
                       "PNG");
               });
}
