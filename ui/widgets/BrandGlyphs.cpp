/*
 * Draws logos into transparent pixmaps, either as four plain rectangles or by rendering an SVG
 * whose root tag is first given the wanted fill.
 */
#include "ui/widgets/BrandGlyphs.h"

#include "ui/theme/PixmapCanvas.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

using namespace Qt::StringLiterals;

QPixmap microsoftLogoPixmap(int size, double dpr)
{
    QPixmap pixmap = transparentPixmap(size, dpr);
    {
        QPainter painter(&pixmap);
        // The gap is 8% of the size and the squares share the rest: for size 50, gap is 4, side 23
        // and far 27, so the far squares end at 50.
        const double gap = 0.08 * size;
        const double side = (size - gap) / 2;
        const double far = side + gap;
        painter.fillRect(QRectF(0, 0, side, side), QColor(0xf2, 0x50, 0x22));
        painter.fillRect(QRectF(far, 0, side, side), QColor(0x7f, 0xba, 0x00));
        painter.fillRect(QRectF(0, far, side, side), QColor(0x00, 0xa4, 0xef));
        painter.fillRect(QRectF(far, far, side, side), QColor(0xff, 0xb9, 0x00));
    }
    return pixmap;
}

QPixmap discordLogoPixmap(int size, const QColor &colour, double dpr)
{
    return tintedSvgPixmap(u":/halvoran/discord.svg"_s, size, colour, dpr);
}

QPixmap tintedSvgPixmap(const QString &path, int size, const QColor &colour, double dpr)
{
    QPixmap pixmap = transparentPixmap(size, dpr);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // The replacement matches "<svg " with its space and writes the colour as #rrggbb, so the
        // alpha of colour is lost.
        QByteArray svg = file.readAll();
        // The root's fill is inherited by every shape that sets none.
        svg.replace("<svg ", QByteArray("<svg fill=\"" + colour.name(QColor::HexRgb).toLatin1() + "\" "));
        QSvgRenderer renderer(svg);
        // Data that does not parse leaves the pixmap transparent, as an unreadable file does.
        if (renderer.isValid()) {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            renderer.render(&painter, QRectF(0, 0, size, size));
        }
    }
    return pixmap;
}
