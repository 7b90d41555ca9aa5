// Draws the launcher's own artwork into PNG files at build time, so the pictures stay
// reproducible from source: halvoran-artwork <output folder>.
#include "DefaultSkin.h"
#include "DiscordGlyph.h"
#include "MoonArt.h"
#include "NewsArt.h"
#include "WalletArt.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QImage appIcon()
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    QRadialGradient sky(QPointF(96, 80), 180);
    sky.setColorAt(0, QColor(0x2b, 0x27, 0x4a));
    sky.setColorAt(1, QColor(0x14, 0x12, 0x24));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(QRectF(8, 8, 240, 240), 56, 56);

    QPainterPath moon;
    moon.addEllipse(QPointF(128, 128), 78, 78);
    QPainterPath bite;
    // The bite's centre lies about 46 from the moon's, so with radius 66 it reaches well past the
    // moon's edge of 78 and leaves an open crescent.
    bite.addEllipse(QPointF(164, 100), 66, 66);
    painter.setBrush(QColor(0x9d, 0x92, 0xf2));
    painter.drawPath(moon.subtracted(bite));

    painter.setBrush(QColor(0xec, 0xec, 0xf1));
    // The stars come last: the one at (182, 172) lies wholly on the crescent and would vanish
    // beneath it.
    for (const QPointF &star : {QPointF(182, 172), QPointF(204, 136), QPointF(160, 202)})
        painter.drawEllipse(star, 5, 5);
    return image;
}

} // namespace

// Returns 2 for a wrong argument count, 1 when a picture could not be written and 0 on success, so
// a build step can stop on failure.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: halvoran-artwork <output folder>\n");
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const auto writeText = [&output](const QString &name, const QByteArray &text) {
        // An existing file is emptied on opening; a write that takes fewer bytes than given counts
        // as failure.
        QFile file(output.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    // The folder is created first, with any missing parents; one that already exists is fine. The
    // chain stops at the first failure: files saved before it stay, later ones are not tried, and
    // the message names only the folder. The news picture can be a JPEG because it has no
    // transparency to lose.
    if (!output.mkpath(u"."_s) || !appIcon().save(output.filePath(u"app-icon.png"_s))
        || !defaultSkin().save(output.filePath(u"steve.png"_s))
        || !moonArt().save(output.filePath(u"moon-24.png"_s))
        || !newsPicture().save(output.filePath(u"news-mac.jpg"_s), "JPG", 90)
        || !plusBadge().save(output.filePath(u"halvoran-plus-badge.png"_s))
        || !walletAvatar().save(output.filePath(u"halvoran-avatar.png"_s))
        || !walletCoin().save(output.filePath(u"halvoran-coin.png"_s))
        || !writeText(u"discord.svg"_s, discordGlyphSvg())) {
        std::fprintf(stderr, "halvoran-artwork: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
