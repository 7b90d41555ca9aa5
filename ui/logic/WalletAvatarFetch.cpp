/*
 * Chains two asynchronous steps, a bounded download and a background decode, and reports through
 * one callback. A failed transfer skips the decode and gives a null image.
 */
#include "ui/logic/WalletAvatarFetch.h"

#include "net/BoundedGet.h"
#include "services/PictureDecoding.h"

#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr BoundedGetLimits avatarLimits{
    .maxBytes = 2 * 1024 * 1024, .timeoutMs = 10000, .pastTheCap = PastTheCap::KeepFirstBytes};
// Takes its byte limit from the transfer's, so the two stay equal when that one is changed.
constexpr PictureLimits avatarPictureLimits{.maxBytes = avatarLimits.maxBytes, .maxSide = 2048};

} // namespace

void fetchWalletAvatar(QNetworkAccessManager *manager, const QUrl &url, QObject *context,
                       std::function<void(const QImage &)> done)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", "HalvoranLauncher/1");
    boundedGet(manager, request, avatarLimits, context,
               [context, done = std::move(done)](bool ok, const QByteArray &body,
                                                 const QString &) {
                   if (!ok) {
                       done(QImage());
                       return;
                   }
                   // done is copied rather than moved, since the captures of a lambda that is not
                   // mutable are const.
                   decodePictureInBackground(body, avatarPictureLimits, context, done);
               });
}
