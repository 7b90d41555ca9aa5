#include "ui/widgets/InstanceIcons.h"

#include "core/InstanceRecord.h"
#include "ui/theme/MoonLogo.h"
#include "ui/theme/Palette.h"
#include "ui/theme/PixmapCanvas.h"
#include "ui/widgets/BlockPatterns.h"
#include "ui/widgets/InstanceIconPictures.h"
#include "ui/widgets/paint/PaintBands.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRadialGradient>

#include <algorithm>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr double cornerFactor = 0.26;

QString ownPicturePath(const QString &folder)
{
    return QDir(folder).filePath(u"icon.png"_s);
}

// The first letter or number of the name in upper case; "?" when it has none.
QString tileLetter(const QString &name)
{
    for (const char32_t codePoint : name.toUcs4()) {
        if (QChar::isLetterOrNumber(codePoint))
            return QString::fromUcs4(&codePoint, 1).toUpper();
    }
    return u"?"_s;
}

void paintMoonTile(QPainter &painter, int size, double dpr)
{
    const QRectF square(0, 0, size, size);
    QLinearGradient base(square.topLeft(), square.bottomRight());
    base.setColorAt(0, QColor(0x30, 0x28, 0x70));
    base.setColorAt(1, accentColor);
    painter.fillRect(square, base);
    QRadialGradient glow(square.center(), 0.6 * size);
    glow.setColorAt(0, withAlpha(accentLightColor, 90));
    glow.setColorAt(1, withAlpha(accentLightColor, 0));
    painter.fillRect(square, glow);
    const int moonSize = int(0.64 * size);
    const double offset = (size - moonSize) / 2.0;
    painter.drawPixmap(QPointF(offset, offset), moonPixmap(moonSize, dpr));
}

// Decoded and scaled on the pool; until then, and for a picture that is no use, the plain tile
// shows.
void paintOwnPicture(QPainter &painter, int size, const std::optional<QImage> &picture)
{
    const QRectF square(0, 0, size, size);
    painter.fillRect(square, QColor(0x22, 0x23, 0x29));
    if (picture && !picture->isNull())
        painter.drawImage(square, *picture);
}

void paintBlock(QPainter &painter, int size, const BlockPattern &pattern)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    const double cell = size / 8.0;
    // Each cell reaches 0.6 into its right and lower neighbours so no seam shows between them.
    for (int row = 0; row < 8; ++row) {
        const QString line = pattern.rows.value(row);
        for (int column = 0; column < 8 && column < line.size(); ++column) {
            const QChar key = line.at(column);
            painter.fillRect(QRectF(column * cell, row * cell, cell + 0.6, cell + 0.6),
                             pattern.palette.value(key));
        }
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient gloss(0, 0, 0, size);
    gloss.setColorAt(0, QColor(255, 255, 255, 34));
    gloss.setColorAt(0.5, QColor(255, 255, 255, 0));
    gloss.setColorAt(1, QColor(0, 0, 0, 60));
    painter.fillRect(QRectF(0, 0, size, size), gloss);
}

void paintLetterTile(QPainter &painter, int size, const QString &name)
{
    const QRectF square(0, 0, size, size);
    const QColor colour = letterTileColor(name);
    QLinearGradient fill(square.topLeft(), square.bottomRight());
    fill.setColorAt(0, colour.lighter(118));
    fill.setColorAt(1, colour.darker(150));
    painter.fillRect(square, fill);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(0.48 * size)));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(QColor(255, 255, 255, 235));
    // Raised by one per cent of the size, which looks centred on capitals.
    painter.drawText(QRectF(0, -0.02 * size, size, size + 0.02 * size), Qt::AlignCenter,
                     tileLetter(name));
}

QPainterPath roundedSquare(int size)
{
    const double radius = cornerFactor * size;
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    return square;
}

// The rounded square every icon is cut to and its faint outline, the same for all icons of one
// size and ratio: rasterising the curved clip and outline anew for each icon cost more than
// painting its picture.
class TileFrame
{
public:
    TileFrame(int size, double dpr)
    {
        const double radius = cornerFactor * size;
        const QRectF square(0, 0, size, size);
        m_coverage = transparentImage(size, dpr);
        {
            QPainter painter(&m_coverage);
            painter.setRenderHint(QPainter::Antialiasing);
            const QPainterPath path = roundedSquare(size);
            paintInBands(painter, square, [&] { painter.fillPath(path, Qt::white); });
        }
        m_outline = transparentImage(size, dpr);
        QPainter painter(&m_outline);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 30), 1));
        paintInBands(painter, square, [&] {
            painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), radius, radius);
        });
    }

    // Cuts image, of this frame's pixels, to the rounded square.
    void cut(QImage &image) const
    {
        for (int y = 0; y < image.height(); ++y) {
            auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
            const auto *coverage = reinterpret_cast<const QRgb *>(m_coverage.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                pixel[x] = scaledPixel(pixel[x], qAlpha(coverage[x]));
        }
    }

    // Lays the outline over image, of this frame's pixels.
    void outline(QImage &image) const
    {
        for (int y = 0; y < image.height(); ++y) {
            auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(y));
            const auto *outline = reinterpret_cast<const QRgb *>(m_outline.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                pixel[x] = outline[x] + scaledPixel(pixel[x], 255 - qAlpha(outline[x]));
        }
    }

private:
    // A premultiplied pixel with every channel times alpha / 255, rounded.
    static QRgb scaledPixel(QRgb pixel, int alpha)
    {
        if (alpha == 255)
            return pixel;
        if (alpha == 0)
            return 0;
        const auto scaled = [alpha](int channel) { return (channel * alpha + 127) / 255; };
        return qRgba(scaled(qRed(pixel)), scaled(qGreen(pixel)), scaled(qBlue(pixel)),
                     scaled(qAlpha(pixel)));
    }

    QImage m_coverage;
    QImage m_outline;
};

const TileFrame &tileFrame(int size, double dpr)
{
    static QHash<std::pair<int, double>, std::shared_ptr<const TileFrame>> frames;
    const std::pair<int, double> key(size, dpr);
    auto found = frames.constFind(key);
    if (found == frames.cend())
        found = frames.insert(key, std::make_shared<const TileFrame>(size, dpr));
    return **found;
}

} // namespace

const QStringList &instanceIconKeys()
{
    static const QStringList keys = {u"letter"_s, u"grass"_s,   u"dirt"_s,    u"stone"_s,
                                     u"planks"_s, u"log"_s,     u"brick"_s,   u"sand"_s,
                                     u"diamond"_s, u"emerald"_s, u"gold"_s,   u"tnt"_s,
                                     u"netherrack"_s, u"ice"_s};
    return keys;
}

QString resolveIconKey(const Instances::Info &info)
{
    if (info.isMain)
        return u"moon"_s;
    const QString key = info.iconKey.trimmed().toLower();
    if (key == "file"_L1 && QFileInfo(ownPicturePath(info.folder)).isFile())
        return key;
    if (key == "moon"_L1 || instanceIconKeys().contains(key))
        return key;
    if (key == "bricks"_L1)
        return u"brick"_s;
    if (key == "planks_oak"_L1 || key == "oak"_L1)
        return u"planks"_s;
    if (!info.name.isEmpty() && info.name.at(0).isDigit())
        return u"grass"_s;
    return u"letter"_s;
}

QColor letterTileColor(const QString &name)
{
    static constexpr QRgb colours[] = {0x7666e8, 0xec4899, 0x0ea5e9, 0x10b981,
                                       0xf59e0b, 0xef4444, 0x8b5cf6, 0x14b8a6};
    // 32-bit FNV-1a over the UTF-16 units; the empty name lands on index 5.
    quint32 hash = 2166136261u;
    for (const QChar unit : name.toLower()) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    return QColor::fromRgb(colours[hash % 8]);
}

QPixmap renderInstanceIcon(const QString &iconKey, const QString &instanceName, int size,
                           const QString &instanceFolder, double dpr)
{
    // A page of tiles draws the same drawn icons again at every rebuild; an own picture may
    // change under the same key, so only those are drawn anew.
    const bool drawn = iconKey != "file"_L1;
    const QString cacheKey =
        QStringList{u"halvoran-instance-icon"_s, iconKey, instanceName, QString::number(size),
                    QString::number(dpr)}
            .join(QChar(0x1f));
    QPixmap pixmap;
    if (drawn && QPixmapCache::find(cacheKey, &pixmap))
        return pixmap;
    const int pixels = int(size * dpr);
    if (pixels <= 0)
        return pixmap;
    QImage image = transparentImage(size, dpr);
    if (image.isNull())
        return pixmap;
    const std::optional<QImage> ownPicture =
        drawn ? std::nullopt
              : InstanceIconPictures::shared().picture(instanceFolder, pixels);
    const BlockPattern *pattern = findBlockPattern(iconKey);
    const TileFrame &frame = tileFrame(size, dpr);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (pattern) {
            // Pixel art keeps its cells where the rounded clip rasterises them.
            painter.setClipPath(roundedSquare(size));
            paintBlock(painter, size, *pattern);
        } else if (iconKey == "moon"_L1) {
            paintMoonTile(painter, size, dpr);
        } else if (iconKey == "file"_L1) {
            paintOwnPicture(painter, size, ownPicture);
        } else {
            paintLetterTile(painter, size, instanceName);
        }
    }
    // The rest is painted whole and then cut to the rounded square by the kept frame.
    if (!pattern)
        frame.cut(image);
    frame.outline(image);
    pixmap = QPixmap::fromImage(std::move(image));
    if (drawn)
        QPixmapCache::insert(cacheKey, pixmap);
    return pixmap;
}
