#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QObject;

// Pictures from files and from the network (instance icons, avatars, skins) are decoded only
// once their size is known to be sane: the byte count first, then the pixel dimensions from the
// picture's header, so a small file that unpacks into a giant picture is refused before anything
// is decoded. Decoding a picture that passes still takes long enough to hold a window, so the
// GUI thread hands it to the pool (decodePictureInBackground).

struct PictureLimits {
    qint64 maxBytes = 0;
    int maxSide = 0; // pixels, for width and height alike
};

// The picture in bytes, of format ("PNG"; empty: taken from the data); a null image when the
// bytes are no such picture or pass a limit. Any thread.
QImage decodePicture(const QByteArray &bytes, const PictureLimits &limits,
                     const QByteArray &format = {});

// decodePicture for a file; a null image also when it is missing or no regular file. Any thread.
QImage readPictureFile(const QString &path, const PictureLimits &limits,
                       const QByteArray &format = {});

// decodePicture on the thread pool, which with fitSide above 0 also scales the picture to fit
// a fitSide square (keeping its aspect ratio, smoothly); done gets the picture (or a null
// image) on context's thread, later, and is not called when context is destroyed first.
void decodePictureInBackground(const QByteArray &bytes, const PictureLimits &limits,
                               QObject *context, std::function<void(const QImage &)> done,
                               const QByteArray &format = {}, int fitSide = 0);
