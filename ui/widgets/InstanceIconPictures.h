#pragma once

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

// The instances' own pictures ("icon.png" in an instance folder), decoded on the thread pool,
// scaled there to cover the square they are drawn in, and kept, so the icons of the rail, the
// switcher and the running games draw from memory. A picture whose file or pixel dimensions
// are too large to trust is never decoded and leaves the plain tile. GUI thread only; one
// shared cache for the application.
class InstanceIconPictures : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxBytes = 4 * 1024 * 1024;
    static constexpr int maxSide = 2048;

    static InstanceIconPictures &shared();

    // The folder's picture covering a pixels x pixels square: a null image when it is no usable
    // picture, nothing while it is being decoded (pictureReady(folder) follows). The first ask
    // starts the decoding, once the event under way is done; a file changed since (its time or
    // size) is decoded again.
    std::optional<QImage> picture(const QString &folder, int pixels);

Q_SIGNALS:
    void pictureReady(const QString &folder);

private:
    using QObject::QObject;

    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        std::optional<QImage> image; // nothing while decoding
    };

    // Decodes the picture at path on the pool and keeps it under key, unless the file has changed
    // since it was asked for.
    void decode(const QString &folder, const QString &path, const QString &key, int pixels,
                const Entry &asked);

    QHash<QString, Entry> m_entries; // by picture path and pixels
};
