#include "ui/widgets/InstanceIconPictures.h"

#include "core/BackgroundTask.h"
#include "services/PictureDecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

using namespace Qt::StringLiterals;

InstanceIconPictures &InstanceIconPictures::shared()
{
    static QPointer<InstanceIconPictures> pictures;
    if (!pictures)
        pictures = new InstanceIconPictures(QCoreApplication::instance());
    return *pictures;
}

std::optional<QImage> InstanceIconPictures::picture(const QString &folder, int pixels)
{
    const QString path = QDir(folder).filePath(u"icon.png"_s);
    const QString key = path + u'|' + QString::number(pixels);
    const QFileInfo file(path);
    const QDateTime modified = file.lastModified();
    const qint64 size = file.size();
    if (const auto kept = m_entries.constFind(key);
        kept != m_entries.cend() && kept->modified == modified && kept->size == size)
        return kept->image;

    const Entry asked{modified, size, std::nullopt};
    m_entries.insert(key, asked);
    // Asked for while a frame paints: the decoding starts once that frame is done, so it does
    // not hold the pool threads the painting hands its large fills to.
    QMetaObject::invokeMethod(
        this,
        [this, folder, path, key, pixels, asked] { decode(folder, path, key, pixels, asked); },
        Qt::QueuedConnection);
    return std::nullopt;
}

void InstanceIconPictures::decode(const QString &folder, const QString &path, const QString &key,
                                  int pixels, const Entry &asked)
{
    runOnPool<QImage>(
        this,
        [path, pixels] {
            const QImage picture = readPictureFile(path, {maxBytes, maxSide});
            if (picture.isNull())
                return picture;
            return picture.scaled(pixels, pixels, Qt::KeepAspectRatioByExpanding,
                                  Qt::SmoothTransformation);
        },
        [this, key, folder, asked](const QImage &picture) {
            // A newer decoding of a changed file has taken the place meanwhile.
            Entry &entry = m_entries[key];
            if (entry.modified != asked.modified || entry.size != asked.size)
                return;
            entry.image = picture;
            Q_EMIT pictureReady(folder);
        });
}
