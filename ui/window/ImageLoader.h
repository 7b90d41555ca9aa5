#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QByteArray;
class QUrl;

// Web pictures (avatars, icons) for the window's pages: one download shared by everyone waiting
// for an address, decoded off the GUI thread to a small size and kept for the session. A failed
// load is not kept, so the next request tries again.
//
// Owned by the window, which hands it its GET. GUI thread only; callbacks run on it.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    using Get = std::function<void(const QUrl &url,
                                   std::function<void(bool ok, const QByteArray &body)> done)>;
    ImageLoader(Get get, QObject *parent);

    // done gets the picture, or a null image when it could not be loaded. An empty address
    // never calls back.
    void load(const QString &url, std::function<void(const QImage &)> done);

private:
    void deliver(const QString &url, const QImage &image);

    Get m_get;
    QHash<QString, QImage> m_cache;
    QHash<QString, QList<std::function<void(const QImage &)>>> m_waiters;
};
