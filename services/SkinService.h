#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Finds a player's skin and keeps a copy in the data folder's "skins" folder, named by the
// compact uuid: "<uuid>.png" (the bytes as served) and "<uuid>.json" ({"slim": bool}). The
// game-services profile is asked first when there is an access token; the session server, which
// needs none, is the fallback. Only PNG images of at least 64 x 32 and at most 1024 pixels a
// side are taken; a fetched one is decoded on the thread pool.
//
// Owned by the main window; GUI thread. Each lookup calls its callback exactly once: (true, the
// skin, slim) or (false, a null image, false); failures are silent otherwise, and a failed cache
// write still reports the skin. A callback is dropped when the service is destroyed first.
class SkinService : public QObject
{
    Q_OBJECT

public:
    using SkinCallback = std::function<void(bool ok, const QImage &skin, bool slim)>;

    explicit SkinService(QNetworkAccessManager *manager, QObject *parent = nullptr);

    // The cached skin of uuid (any case, with or without hyphens); false when there is none or
    // it is smaller than 64 x 32. Either pointer may be null.
    static bool cached(const QString &uuid, QImage *image, bool *slim);
    // The cache folder, created when missing.
    static QString skinsDir();
    // The address a skin is fetched from: plain http becomes https except on this machine;
    // anything but http(s) gives an invalid address.
    static QUrl downloadUrl(const QString &url);

    void fetchForAccount(const QString &uuid, const QString &accessToken, SkinCallback done);
    void fromSessionServer(const QString &uuid, SkinCallback done);
    void download(const QString &uuid, const QString &url, bool slim, SkinCallback done);

private:
    void onProfileReply(QNetworkReply *reply, const QString &uuid, SkinCallback done);

    QNetworkAccessManager *m_manager;
};
