/*
 * Paints a night scene in layers, back to front: sky with stars, moon, hills, then the launcher
 * window over the hills. The helpers share one painter and its state: paintSky() turns the outline
 * pen off, the moon and the hills rely on that, and paintWindow() switches it back off after its
 * own border. The sky has to come first, because it sets that pen and fills the whole image, whose
 * pixels start out undefined.
 */
#include "NewsArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

void paintSky(QPainter &painter, const QRectF &area)
{
    QLinearGradient sky(area.topLeft(), area.bottomLeft());
    sky.setColorAt(0, QColor(0x1d, 0x1a, 0x36));
    sky.setColorAt(0.6, QColor(0x2b, 0x24, 0x5c));
    sky.setColorAt(1, QColor(0x5a, 0x3f, 0x8f));
    painter.fillRect(area, sky);
    painter.setPen(Qt::NoPen);
    // A fixed scatter of stars, the same on every build.
    unsigned seed = 12345;
    // The generator wraps at 32 bits, and the shifts skip its low bits, which repeat after short
    // periods. For the 1920 x 240 banner x falls in 0..1919, y in 0..179 and alpha in 90..239. An
    // area less than 1 wide or 2 high would make a remainder by zero.
    for (int i = 0; i < 260; ++i) {
        seed = seed * 1103515245u + 12345u;
        const double x = (seed >> 8) % int(area.width());
        seed = seed * 1103515245u + 12345u;
        const double y = (seed >> 8) % int(area.height() * 0.75);
        const int alpha = 90 + int((seed >> 20) % 150);
        painter.setBrush(QColor(236, 236, 241, alpha));
        painter.drawEllipse(QPointF(x, y), 1.1, 1.1);
    }
}

// Two ranges of hills across the whole width, low enough that the card's texts stand on them.
void paintHills(QPainter &painter, const QRectF &area)
{
    const double w = area.width();
    const double h = area.height();
    QPainterPath far;
    far.moveTo(0, h * 0.74);
    // Steps of 240 fit the 1920 width exactly eight times, so the ridge ends at the right edge.
    // Each piece leaves and enters its joints with the same slope (0.08 h over 80), which hides
    // the seams. Coordinates count from 0, so area has to start at the origin.
    for (double x = 0; x < w; x += 240)
        far.cubicTo(x + 80, h * 0.64, x + 160, h * 0.80, x + 240, h * 0.72);
    far.lineTo(w, h);
    far.lineTo(0, h);
    painter.setBrush(QColor(0x1a, 0x16, 0x33));
    painter.drawPath(far);
    QPainterPath near;
    near.moveTo(0, h * 0.86);
    for (double x = 0; x < w; x += 320)
        near.cubicTo(x + 110, h * 0.80, x + 220, h * 0.92, x + 320, h * 0.85);
    near.lineTo(w, h);
    near.lineTo(0, h);
    painter.setBrush(QColor(0x11, 0x0f, 0x22));
    painter.drawPath(near);
}

void paintWindow(QPainter &painter, const QRectF &frame)
{
    painter.setBrush(QColor(0, 0, 0, 90));
    painter.drawRoundedRect(frame.translated(0, 8), 14, 14);
    QRadialGradient fill(frame.topRight(), 380);
    fill.setColorAt(0, QColor(0x1d, 0x1a, 0x36));
    fill.setColorAt(0.5, QColor(0x12, 0x13, 0x17));
    fill.setColorAt(1, QColor(0x0f, 0x10, 0x13));
    painter.setBrush(fill);
    painter.setPen(QPen(QColor(255, 255, 255, 40), 1.5));
    painter.drawRoundedRect(frame, 14, 14);
    painter.setPen(Qt::NoPen);
    // Side rail with a few tiles.
    painter.setBrush(QColor(0x17, 0x17, 0x1f));
    // Inset by 1 to leave the border visible, with the corner radius cut from 14 to 13 to follow
    // the frame's curve.
    painter.drawRoundedRect(QRectF(frame.left() + 1, frame.top() + 1, 44, frame.height() - 2), 13, 13);
    const QColor tiles[] = {QColor(0x76, 0x66, 0xe8), QColor(0x6a, 0xaa, 0x40), QColor(0xec, 0x48, 0x99)};
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(tiles[i]);
        painter.drawRoundedRect(QRectF(frame.left() + 10, frame.top() + 14 + i * 34, 26, 26), 7, 7);
    }
    // Title lines and the play button.
    painter.setBrush(QColor(255, 255, 255, 210));
    painter.drawRoundedRect(QRectF(frame.left() + 66, frame.top() + 26, 150, 14), 7, 7);
    painter.setBrush(QColor(255, 255, 255, 70));
    painter.drawRoundedRect(QRectF(frame.left() + 66, frame.top() + 50, 110, 9), 4.5, 4.5);
    // The gradient runs over the button's own width, 66 to 226 from the frame's left; cy below is
    // the button's middle, 62 - 40 / 2 = 42 above the bottom.
    QLinearGradient play(QPointF(frame.left() + 66, 0), QPointF(frame.left() + 226, 0));
    play.setColorAt(0, QColor(0x76, 0x66, 0xe8));
    play.setColorAt(1, QColor(0x9d, 0x92, 0xf2));
    painter.setBrush(play);
    painter.drawRoundedRect(QRectF(frame.left() + 66, frame.bottom() - 62, 160, 40), 12, 12);
    painter.setBrush(Qt::white);
    const double cx = frame.left() + 90;
    const double cy = frame.bottom() - 42;
    painter.drawPolygon(QPolygonF({QPointF(cx - 5, cy - 8), QPointF(cx + 8, cy), QPointF(cx - 5, cy + 8)}));
}

void paintMoon(QPainter &painter, QPointF centre)
{
    QRadialGradient glow(centre, 70);
    glow.setColorAt(0, QColor(157, 146, 242, 110));
    glow.setColorAt(1, QColor(157, 146, 242, 0));
    painter.setBrush(glow);
    painter.drawEllipse(centre, 70, 70);
    QPainterPath moon;
    moon.addEllipse(centre, 30, 30);
    QPainterPath bite;
    bite.addEllipse(centre + QPointF(15, -12), 26, 26);
    painter.setBrush(QColor(0xec, 0xe9, 0xff));
    // Subtracting the bite lets the glow and sky show through it; a bite painted in one colour
    // would stand out against the gradients.
    painter.drawPath(moon.subtracted(bite));
}

} // namespace

QImage newsPicture()
{
    // A wide banner: the card shows it at its full height and crops the sides, so the scene
    // stands whole in the middle for every card from about 2.5 to 8 times as wide as high.
    QImage image(1920, 240, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(0, 0, image.width(), image.height());
    paintSky(painter, area);
    const double middle = area.width() / 2;
    // The glow spans x 1080 to 1220 and clears the window, which ends at 1070. A card 2.5 times as
    // wide as high shows x 660 to 1260, so both fit.
    paintMoon(painter, QPointF(middle + 190, 62));
    paintHills(painter, area);
    paintWindow(painter, QRectF(middle - 190, 28, 300, 172));
    return image;
}
