#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// Web pictures (avatars, icons) for the window's pages: one download shared by everyone waiting
// for an address, decoded off the GUI thread to a small size and kept for the session. A failed
// load is not kept, so the next request tries again. The addresses come from web services, so
// only those isFetchableWebPicture() accepts are fetched, and a body past the size cap is
// refused.
//
// Owned by the window, which hands it its network manager. GUI thread only; callbacks run on it.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    ImageLoader(QNetworkAccessManager *network, QObject *parent);

    // done gets the picture, or a null image when it could not be loaded or its address is
    // refused (then at once). An empty address never calls back.
    void load(const QString &url, std::function<void(const QImage &)> done);

private:
    void deliver(const QString &url, const QImage &image);

    QNetworkAccessManager *m_network;
    QHash<QString, QImage> m_cache;
    QHash<QString, QList<std::function<void(const QImage &)>>> m_waiters;
};
