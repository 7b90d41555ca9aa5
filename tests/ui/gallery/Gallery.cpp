#include "Gallery.h"

#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace {

std::vector<GalleryEntry> &registry()
{
    static std::vector<GalleryEntry> entries;
    return entries;
}

constexpr double ratio = 2.0;

} // namespace

GalleryShelf::GalleryShelf(std::initializer_list<GalleryEntry> entries)
{
    registry().insert(registry().end(), entries.begin(), entries.end());
}

const std::vector<GalleryEntry> &GalleryShelf::all()
{
    return registry();
}

QImage shotOfWidget(QWidget *widget, QSize size, const QString &styleSheet)
{
    QWidget host;
    host.setObjectName(QStringLiteral("halvoranHome"));
    host.setAttribute(Qt::WA_StyledBackground);
    host.setPalette(darkPalette());
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(widget);
    host.setStyleSheet(styleSheet.isEmpty() ? homeStyleSheet() : styleSheet);
    if (size.isValid())
        widget->setFixedSize(size);
    host.adjustSize();
    host.ensurePolished();
    QImage image(host.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    host.render(&image);
    return image;
}

QImage shotOfPixmaps(const QList<QPixmap> &pixmaps, int columns)
{
    constexpr int gap = 12;
    int cellWidth = 0;
    int cellHeight = 0;
    for (const QPixmap &pixmap : pixmaps) {
        cellWidth = std::max(cellWidth, int(pixmap.width() / pixmap.devicePixelRatio()));
        cellHeight = std::max(cellHeight, int(pixmap.height() / pixmap.devicePixelRatio()));
    }
    const int rows = (int(pixmaps.size()) + columns - 1) / columns;
    const int usedColumns = std::min(columns, int(pixmaps.size()));
    const QSize size(gap + usedColumns * (cellWidth + gap), gap + rows * (cellHeight + gap));
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(0x11, 0x12, 0x14));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int i = 0; i < pixmaps.size(); ++i) {
        const QPoint cell(gap + (i % columns) * (cellWidth + gap), gap + (i / columns) * (cellHeight + gap));
        painter.drawPixmap(cell, pixmaps.at(i));
    }
    return image;
}
