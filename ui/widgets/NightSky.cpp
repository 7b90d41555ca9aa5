/*
 * Animates a night sky by composing a small background of gradient and glows, then painting it
 * with moon, stars, shooting star and anchor floor into one canvas image. A clock tick advances
 * the time, composes the background and asks for repaints; the sky's own paint and the inset's
 * both go through drawCanvas, and prepareCanvas repaints the canvas only when its key has changed.
 * The first canvas is prepared on a worker from copies, so the painting functions take what they
 * need as arguments. When the corners are rounded, the translucent rim is compared with what it
 * last showed, and just its changed rows are repainted.
 */
#include "ui/widgets/NightSky.h"

#include "ui/theme/Palette.h"
#include "ui/widgets/FrameClock.h"
#include "ui/widgets/paint/KeptPicture.h"
#include "ui/widgets/paint/OpaqueInset.h"
#include "ui/widgets/paint/PaintBands.h"
#include "ui/widgets/paint/RoundedEdge.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace {

constexpr quint32 starSeed = 12772803;
constexpr int glowSpriteSize = 128;
constexpr int anchorSpriteSize = 96;
constexpr int starCount = 72;
// The rim the rounded clip and the border reach, in logical pixels from the edge.
constexpr int rimWidth = 2;
const QColor rimColour(255, 255, 255, 22);

// The glow's opacity at a fraction of its radius: full at the centre, nothing at the rim.
double glowAlpha(double fraction)
{
    // Straight lines between the stops: a fraction of 0.15 lies halfway from 0 to 0.3 and gives
    // 202.5, halfway from 255 to 150.
    static constexpr std::array<std::pair<double, double>, 4> stops{
        {{0, 255}, {0.3, 150}, {0.65, 40}, {1, 0}}};
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (fraction <= stops[i].first) {
            const auto [from, fromAlpha] = stops[i - 1];
            const auto [to, toAlpha] = stops[i];
            return fromAlpha + (toAlpha - fromAlpha) * (fraction - from) / (to - from);
        }
    }
    // The corners of a square sprite lie beyond the radius, up to about 1.41 of it, and stay
    // transparent.
    return 0;
}

// Worked out pixel by pixel: the same radial gradient through QPainter took milliseconds per
// sprite at start-up, most of it in the painter's set-up. The glow is the same in all four
// quarters, so one quarter is worked out and mirrored, and the colour is premultiplied once per
// opacity.
QImage paintGlowSprite(const QColor &colour, int size)
{
    // The pixels start out undefined, so the loops below have to write each of them.
    QImage sprite(size, size, QImage::Format_ARGB32_Premultiplied);
    const double radius = size / 2.0;
    const QRgb rgb = colour.rgb();
    std::array<QRgb, 256> byAlpha;
    for (int alpha = 0; alpha < 256; ++alpha)
        byAlpha[alpha] = qPremultiply(qRgba(qRed(rgb), qGreen(rgb), qBlue(rgb), alpha));
    // Rounded up, so that an odd size includes its middle row and column: for 5 the rows 0 to 2
    // are worked out and mirrored to 4, 3 and 2.
    const int half = (size + 1) / 2;
    for (int y = 0; y < half; ++y) {
        auto *top = reinterpret_cast<QRgb *>(sprite.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(sprite.scanLine(size - 1 - y));
        // Distances are taken from pixel centres, which makes the mirrored quarters match exactly.
        const double dy = y + 0.5 - radius;
        for (int x = 0; x < half; ++x) {
            const double dx = x + 0.5 - radius;
            const double fraction = std::sqrt(dx * dx + dy * dy) / radius;
            const QRgb pixel = byAlpha[qRound(glowAlpha(fraction))];
            top[x] = top[size - 1 - x] = bottom[x] = bottom[size - 1 - x] = pixel;
        }
    }
    return sprite;
}

} // namespace

QImage radialGlowSprite(const QColor &colour, int size)
{
    // Every sky shows the same few glows; they are painted once for the process and shared.
    static QMutex lock;
    static QHash<std::pair<QRgb, int>, QImage> painted;
    // The worker that draws the first canvas and the GUI thread both come here. The lock is held
    // while painting too, so a second caller waits for the sprite instead of painting it again.
    const QMutexLocker locked(&lock);
    const std::pair<QRgb, int> key(colour.rgba(), size);
    auto found = painted.constFind(key);
    if (found == painted.constEnd())
        found = painted.insert(key, paintGlowSprite(colour, size));
    // The copy shares its pixels with the kept sprite and is made before the lock is released.
    return *found;
}

NightSky::NightSky(QWidget *parent)
    : QWidget(parent)
{
    FrameClock::shared().subscribe(this, 33, [this] { tick(); });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &NightSky::syncTimer);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_clock.start();

    // A fixed seed: the same sky on every start.
    QRandomGenerator random(starSeed);
    // The draws come in a fixed order from one generator, so adding, removing or moving one
    // changes the stars that follow it.
    for (int i = 0; i < starCount; ++i) {
        Star star;
        star.x = random.generateDouble();
        // The power crowds the stars towards the top: a draw of 0.5 lands at about 0.32 of the
        // height, and none lies below 0.9.
        star.y = 0.9 * std::pow(random.generateDouble(), 1.5);
        star.size = 0.7 + 1.5 * random.generateDouble();
        star.phase = 6.283 * random.generateDouble();
        star.speed = 0.5 + 1.8 * random.generateDouble();
        star.brightness = 0.25 + 0.6 * random.generateDouble();
        star.tinted = random.generateDouble() < 0.3;
        m_stars.append(star);
    }

    // Their sprites are painted where the first frame is drawn, on the first canvas's worker.
    m_glows = {
        {accentColor.rgb(), 0.78, 0.12, 0.62, 0.55, 23, 0},
        {qRgb(0x4b, 0x3f, 0xb8), 0.18, 0.88, 0.70, 0.60, 31, 2.1},
        {accentLightColor.rgb(), 0.50, 0.58, 0.34, 0.16, 17, 4.2},
    };
    // The inset draws through the same function as the sky, so both show parts of one canvas and
    // no seam appears between them.
    m_inset = new OpaqueInset(this, [this](QPainter &painter, QPoint origin, QRect area) {
        drawCanvas(painter, origin, area);
    });
}

NightSky::~NightSky() = default;

// The sky moves only while it can be seen and the application is active; both syncTimer and tick
// ask here.
bool NightSky::mayRun() const
{
    if (!isVisible() || QGuiApplication::applicationState() != Qt::ApplicationActive)
        return false;
    const QWidget *top = window();
    return top && top->isVisible() && !top->isMinimized();
}

bool NightSky::isAnimating() const
{
    return FrameClock::shared().isActive(this);
}

void NightSky::syncTimer()
{
    // Acts only when the wanted state differs from the present one, so it may be called on any
    // event that might matter.
    const bool run = mayRun();
    if (run && !isAnimating()) {
        m_lastMs = m_clock.elapsed(); // time spent stopped does not count
        FrameClock::shared().setActive(this, true);
    } else if (!run && isAnimating()) {
        FrameClock::shared().setActive(this, false);
    }
}

void NightSky::tick()
{
    // A window can stop qualifying without an event that reaches the sky, so each tick asks again
    // and switches itself off.
    if (!mayRun()) {
        syncTimer();
        return;
    }
    tickAt(m_clock.elapsed());
}

void NightSky::tickAt(qint64 nowMs)
{
    // A late tick counts for 60 ms at most: after a stall of 500 ms the time moves on by 0.06 s,
    // and the sky does not jump.
    m_time += double(std::min<qint64>(nowMs - m_lastMs, 60)) / 1000;
    m_lastMs = nowMs;

    if (m_shootProgress >= 0) {
        // The flight advances per tick and not by elapsed time. From 0 it reaches 0.99 after 27
        // steps, and the 28th takes it past 1 and ends it; -1 stands for no flight.
        m_shootProgress += 0.11 / 3;
        if (m_shootProgress > 1)
            m_shootProgress = -1.0;
    } else if (m_time > m_nextShootAt) {
        // The global generator, unlike the seeded one for the stars, makes the flights differ from
        // run to run.
        QRandomGenerator *random = QRandomGenerator::global();
        const double startX = (0.1 + 0.6 * random->generateDouble()) * width();
        const double startY = (0.04 + 0.2 * random->generateDouble()) * height();
        const double dx = (0.18 + 0.12 * random->generateDouble()) * width();
        const double dy = (0.1 + 0.08 * random->generateDouble()) * height();
        m_shootFrom = QPointF(startX, startY);
        m_shootTo = m_shootFrom + QPointF(dx, dy);
        m_shootProgress = 0;
        // The next flight starts 7 to 16 seconds of sky time after this one did; time spent
        // stopped does not count.
        m_nextShootAt = m_time + 7 + 9 * random->generateDouble();
    }
    // Has to come before the canvas is painted: prepareCanvas composes a background itself only
    // when there is none, and would otherwise draw the glows of the previous tick.
    composeFrame();
    placeInset();
    // Without the inset there is no separate rim to spare, so the whole sky is repainted.
    if (!m_inset->isVisible()) {
        update();
        return;
    }
    m_inset->update();
    // The rim and the corners the inset leaves are translucent: their repaint repaints the window
    // beneath as well, so it is kept to the pixels this frame changed there. The canvas is
    // painted now for that; the paint that follows finds it ready.
    prepareCanvas(devicePixelRatioF());
    // Takes the collected region and leaves an empty one for the next frame. Changes noted by a
    // paint between two ticks are in it as well.
    update(std::exchange(m_rimChanged, QRegion()));
}

QRegion NightSky::rimRegion() const
{
    if (!m_inset->isVisible())
        return QRegion();
    // The mask is in the inset's own coordinates and is moved into the sky's before it is cut out.
    return QRegion(rect()).subtracted(m_inset->mask().translated(m_inset->pos()));
}

// Compares the rim of the canvas just painted with the copy kept from the last one, and adds the
// rows that differ to m_rimChanged. The comparison is made in device pixels and the result kept in
// logical ones, which update takes. With the inset hidden the rim is empty and the kept copies are
// dropped.
void NightSky::noteRimChanges()
{
    const QImage &image = m_canvas.image;
    const double ratio = image.devicePixelRatio();
    const QRegion rim = rimRegion();
    QList<QRect> pieces;
    for (const QRect &area : rim) {
        // Rounded outwards, so that a fractional ratio loses no pixel: at 1.25 an area 2 wide from
        // 0 covers 2.5 pixels and takes 3. Rounding can pass the edge of the image, hence the cut.
        const QRect pixels =
            QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio).toAlignedRect()
            & image.rect();
        if (!pixels.isEmpty())
            pieces.append(pixels);
    }
    // Rounds outwards again on the way back, then cuts to the rim so that the repaint does not
    // spill into the inset.
    const auto logical = [ratio, &rim](const QRect &pixels) {
        return rim.intersected(
            QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio)
                .toAlignedRect());
    };
    const bool samePieces =
        pieces.size() == m_rim.size()
        && std::equal(pieces.cbegin(), pieces.cend(), m_rim.cbegin(),
                      [](const QRect &piece, const RimPiece &kept) { return piece == kept.pixels; });
    // The kept copies belong to pixel rectangles. When the rim is divided differently, they are
    // thrown away and the loop below takes new ones.
    if (!samePieces) {
        m_rim.clear();
        for (const QRect &pixels : pieces)
            m_rim.append({pixels, QImage()});
    }
    for (RimPiece &piece : m_rim) {
        const QRect &pixels = piece.pixels;
        // A new piece has no copy yet, so it counts as changed throughout.
        if (piece.shown.size() != pixels.size() || piece.shown.format() != image.format()) {
            m_rimChanged += logical(pixels);
            piece.shown = image.copy(pixels);
            continue;
        }
        // Runs of rows that differ, each repainted across the piece.
        const qsizetype rowBytes = qsizetype(pixels.width()) * 4;
        int runStart = -1;
        // Goes one row past the end, where nothing counts as changed, to close a run that reaches
        // the last row. With rows 2 and 3 of 6 differing, row 4 closes a run of height 2 that
        // starts at 2.
        for (int row = 0; row <= pixels.height(); ++row) {
            bool changed = false;
            if (row < pixels.height()) {
                // Four bytes per pixel, as in the 32-bit format paintCanvas gives the canvas;
                // another format would need another step here and in rowBytes.
                const uchar *now = image.constScanLine(pixels.top() + row) + pixels.left() * 4;
                uchar *before = piece.shown.scanLine(row);
                changed = std::memcmp(now, before, size_t(rowBytes)) != 0;
                if (changed)
                    std::memcpy(before, now, size_t(rowBytes));
            }
            if (changed && runStart < 0) {
                runStart = row;
            } else if (!changed && runStart >= 0) {
                m_rimChanged += logical(
                    QRect(pixels.left(), pixels.top() + runStart, pixels.width(), row - runStart));
                runStart = -1;
            }
        }
    }
}

// Works from its arguments alone, since the worker calls it as well as the GUI thread. It returns
// the moon as a QImage because a QPixmap belongs to the GUI thread.
NightSky::Backdrop NightSky::paintBackdrop(QSize size, double cornerRadius, double dpr)
{
    Backdrop backdrop;
    // A quarter of the size each way, so a sky of 1400 by 800 composes its glows on 350 by 200
    // pixels; paintSky stretches the result smoothly. At least one pixel, so that a painter can
    // open on it.
    backdrop.sky = QImage(std::max(1, size.width() / 4), std::max(1, size.height() / 4),
                          QImage::Format_RGB32);
    {
        QPainter painter(&backdrop.sky);
        QLinearGradient gradient(0, 0, 0, backdrop.sky.height());
        gradient.setColorAt(0, QColor(0x0d, 0x0d, 0x14));
        gradient.setColorAt(0.6, QColor(0x11, 0x11, 0x17));
        gradient.setColorAt(1, QColor(0x14, 0x13, 0x1e));
        painter.fillRect(backdrop.sky.rect(), gradient);
    }

    const MoonPlace place = moonPlace(size, cornerRadius);
    const int d = place.diameter;
    const QSize pixels = QSize(place.side, place.side) * dpr;
    backdrop.moon = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    backdrop.moon.setDevicePixelRatio(dpr);
    backdrop.moon.fill(Qt::transparent);
    {
        QPainter painter(&backdrop.moon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The whole-number half is the margin for the halo, the exact half the disc's radius. For
        // a diameter of 65 this gives 64.5, the middle of a side of 129.
        const double c = d / 2 + d / 2.0;
        const QPointF centre(c, c);
        QRadialGradient halo(centre, d);
        halo.setColorAt(0, withAlpha(accentLightColor, 46));
        halo.setColorAt(0.5, withAlpha(accentColor, 16));
        halo.setColorAt(1, withAlpha(accentColor, 0));
        painter.setBrush(halo);
        paintInBands(painter, QRectF(centre - QPointF(d, d), QSizeF(2 * d, 2 * d)),
                     [&] { painter.drawEllipse(centre, d, d); });

        QPainterPath disc;
        disc.addEllipse(centre, d / 2.0, d / 2.0);
        QPainterPath bite;
        // A slightly smaller circle, moved right and up, is cut out of the disc and leaves a
        // sickle with its back to the lower left.
        bite.addEllipse(centre + QPointF(0.24 * d, -0.14 * d), 0.44 * d, 0.44 * d);
        const QRectF square = disc.boundingRect();
        QLinearGradient sickle(square.topLeft(), square.bottomRight());
        sickle.setColorAt(0, QColor(214, 208, 255, 150));
        sickle.setColorAt(1, withAlpha(accentColor, 60));
        painter.fillPath(disc.subtracted(bite), sickle);
    }
    backdrop.moonPos = place.topLeft;
    return backdrop;
}

void NightSky::adoptBackdrop(Backdrop backdrop)
{
    m_skyImage = std::move(backdrop.sky);
    // Turned into a pixmap here, on the GUI thread, whichever thread painted the image.
    m_moonPixmap = QPixmap::fromImage(std::move(backdrop.moon));
    m_moonPos = backdrop.moonPos;
}

NightSky::MoonPlace NightSky::moonPlace(QSize size, double cornerRadius)
{
    MoonPlace place;
    // A sky of 1400 by 800 gets a moon of 128, while one of 300 by 900 would get 48 and is raised
    // to 56.
    place.diameter = std::clamp(int(0.16 * std::min(size.width(), size.height())), 56, 140);
    // Half a diameter of margin on each side holds the halo; dividing before multiplying keeps
    // both margins whole numbers. A diameter of 128 makes a side of 256.
    place.side = place.diameter + place.diameter / 2 * 2;
    // At 1400 by 800 the picture's corner is at (700, 32) on a rounded sky and at (1060, 48) on a
    // square one.
    place.topLeft = cornerRadius > 0
                        ? QPointF(0.5 * size.width(), 0.04 * size.height())
                        : QPointF(size.width() - place.side - 0.06 * size.width(), 0.06 * size.height());
    return place;
}

QRectF NightSky::moonDiscBounds(QSize size, double cornerRadius)
{
    const MoonPlace place = moonPlace(size, cornerRadius);
    const double d = place.diameter;
    const double centre = place.diameter / 2 + d / 2; // as the pixmap places it
    // The corner of the disc, not of the picture with its halo: for a rounded sky of 1400 by 800
    // it is (764, 96). The bob widens the bounds up and down only, so the left edge holds for the
    // whole motion.
    const QPointF corner = place.topLeft + QPointF(centre - d / 2, centre - d / 2);
    return QRectF(corner, QSizeF(d, d)).adjusted(0, -moonBob, 0, moonBob);
}

void NightSky::composeFrame()
{
    // A resize empties the background, and the first frame composed afterwards paints it for the
    // new size, moon included.
    if (m_skyImage.isNull())
        adoptBackdrop(paintBackdrop(size(), cornerRadius, devicePixelRatioF()));
    composeFrameOnto(m_frameImage, m_skyImage, m_glows, m_time);
}

void NightSky::composeFrameOnto(QImage &frame, const QImage &sky, const QList<Glow> &glows,
                                double time)
{
    // The image is reused from frame to frame; the opaque sky drawn first covers what the last
    // frame left.
    if (frame.size() != sky.size())
        frame = QImage(sky.size(), QImage::Format_RGB32);

    QPainter painter(&frame);
    painter.drawImage(0, 0, sky);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double w = frame.width();
    const double h = frame.height();
    for (const Glow &glow : glows) {
        // One turn per period in seconds. The factors on it below differ, so that strength, size
        // and position drift out of step with one another.
        const double a = time * 6.283 / glow.period + glow.phase;
        // Swings between 0.7 and 1 times the glow's own opacity.
        painter.setOpacity(glow.opacity * (0.85 + 0.15 * std::sin(0.7 * a)));
        const double r = (1 + 0.06 * std::sin(1.3 * a)) * glow.size * std::max(w, h);
        const QPointF centre((glow.x + 0.07 * std::sin(a)) * w, (glow.y + 0.05 * std::cos(0.8 * a)) * h);
        painter.drawImage(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r),
                          radialGlowSprite(QColor::fromRgb(glow.colour), glowSpriteSize));
    }
}

void NightSky::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Drawn again when next needed: the first canvas draws its own on a worker, and a drag
    // through many sizes draws only the ones painted.
    m_skyImage = QImage();
    // Emptied together with the background, because prepareCanvas would otherwise stretch a frame
    // of the old size over the new one.
    m_frameImage = QImage();
    placeInset();
    prepareFirstCanvas();
}

// The owner sets the radius after construction, so it is read again before each frame.
void NightSky::placeInset()
{
    // Without a radius paintCanvas cuts no rounded edge, so there is no translucent rim to keep
    // apart.
    if (cornerRadius <= 0) {
        m_inset->place(-1, 0);
        return;
    }
    // Rounded up, so that the corner left out holds the whole curve of a fractional radius.
    m_inset->place(rimWidth, int(std::ceil(cornerRadius)));
}

void NightSky::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeInset();
    syncTimer();
}

void NightSky::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    syncTimer();
}

void NightSky::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange)
        syncTimer();
}

void NightSky::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawCanvas(painter, QPoint(0, 0), rect());
}

void NightSky::drawCanvas(QPainter &painter, QPoint origin, QRect area)
{
    // Takes the ratio from the painter, which may differ from the widget's own; the canvas is then
    // painted again for it.
    prepareCanvas(paintedDeviceRatio(painter));
    paintInBands(painter, QRectF(area), [&] { painter.drawImage(QPointF(origin), m_canvas.image); });
}

// Gathers what may change the picture from one paint to the next. State added to the painting has
// to be added here too, or the old canvas goes on being shown.
NightSky::CanvasKey NightSky::canvasKey(double deviceRatio) const
{
    // Asks whether the anchor would show once the sky does, so the key is the same before and
    // after the first show. Its geometry is read as lying in the sky's coordinates, which holds
    // for a direct child; a null rectangle means no floor.
    const bool floor = anchor && anchor->isVisibleTo(this);
    return {m_time,        size(),          deviceRatio,
            cornerRadius,  m_shootProgress, m_shootFrom,
            floor ? anchor->geometry() : QRect()};
}

NightSky::Scene NightSky::scene(const CanvasKey &key) const
{
    // The moon goes back to an image, so that this scene has the same form as the one built on the
    // worker.
    return {key, m_shootTo, m_frameImage, m_moonPixmap.toImage(), m_moonPos, m_stars};
}

void NightSky::prepareCanvas(double deviceRatio)
{
    const CanvasKey key = canvasKey(deviceRatio);
    if (m_canvasKey == key)
        return;
    m_canvasKey = key;
    // The worker's result fits only while time, size, ratio, radius and anchor are still those it
    // was started with. Otherwise the canvas is painted here.
    if (std::optional<FirstCanvas> first = m_firstCanvas.take(key)) {
        m_canvas = std::move(first->canvas);
        // Background and frame come along with the canvas, so the next tick need not paint the sky
        // and moon again.
        adoptBackdrop(std::move(first->backdrop));
        m_frameImage = std::move(first->frame);
    } else {
        if (m_frameImage.isNull())
            composeFrame();
        paintCanvas(scene(key), m_canvas);
    }
    // Runs after both ways of getting a canvas, so the kept rim matches what is shown.
    noteRimChanges();
}

void NightSky::prepareFirstCanvas()
{
    // Once a canvas has been asked for, resizes no longer start the worker. Before that, each one
    // starts it anew for its own size.
    if (m_canvasKey)
        return;
    // Everything the sky shows at first, its background and moon included, is drawn on the
    // worker from copies.
    const CanvasKey key = canvasKey(devicePixelRatioF());
    m_firstCanvas.start(key, [key, shootTo = m_shootTo, stars = m_stars, glows = m_glows] {
        FirstCanvas canvas;
        canvas.backdrop = paintBackdrop(key.size, key.cornerRadius, key.deviceRatio);
        composeFrameOnto(canvas.frame, canvas.backdrop.sky, glows, key.time);
        paintCanvas({key, shootTo, canvas.frame, canvas.backdrop.moon, canvas.backdrop.moonPos,
                     stars},
                    canvas.canvas);
        return canvas;
    });
}

void NightSky::paintCanvas(const Scene &scene, Canvas &canvas)
{
    const CanvasKey &key = scene.key;
    // Rounded up to whole pixels: 333 by 200 at a ratio of 1.25 needs 416.25 by 250 and gets 417
    // by 250. An empty sky still gets one pixel to paint on.
    const QSize pixels = QSize(int(std::ceil(key.size.width() * key.deviceRatio)),
                               int(std::ceil(key.size.height() * key.deviceRatio)))
                             .expandedTo(QSize(1, 1));
    if (canvas.image.size() != pixels) {
        canvas.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        canvas.starPictures.clear(); // a new canvas draws its stars exactly once more
    }
    canvas.image.setDevicePixelRatio(key.deviceRatio);
    {
        // The braces end the painter before the rounded edge works on the same image.
        QPainter painter(&canvas.image);
        paintSky(painter, scene, canvas);
    }
    // Comes last, so that the corners and the border apply to everything drawn beneath them.
    if (key.cornerRadius > 0) {
        canvas.roundedEdge.prepare(pixels, key.deviceRatio, key.cornerRadius, rimColour);
        canvas.roundedEdge.apply(canvas.image);
    }
}

void NightSky::paintSky(QPainter &painter, const Scene &scene, Canvas &canvas)
{
    const double time = scene.key.time;
    const QRectF whole(QPointF(0, 0), scene.key.size);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintInBands(painter, whole, [&] { painter.drawImage(whole, scene.frame); });
    if (!scene.moon.isNull()) {
        // Rises and sinks once in about 18 seconds, sideways not at all.
        const QPointF moonAt = scene.moonPos + QPointF(0, moonBob * std::sin(0.35 * time));
        paintInBands(painter, QRectF(moonAt, scene.moon.deviceIndependentSize()),
                     [&] { painter.drawImage(moonAt, scene.moon); });
    }

    painter.setPen(Qt::NoPen);
    // After the first frame each star is a kept picture drawn at its twinkle's opacity instead of
    // an ellipse rasterised anew on every frame; the first frame draws them directly.
    const bool keep = !canvas.starPictures.isEmpty();
    for (qsizetype i = 0; i < scene.stars.size(); ++i) {
        const Star &star = scene.stars.at(i);
        // Runs from 0.1 to 1, so a star dims but does not go out.
        const double twinkle = 0.55 + 0.45 * std::sin(star.speed * time + star.phase);
        const double strength = std::clamp(star.brightness * twinkle, 0.0, 1.0);
        QColor colour = star.tinted ? accentLightColor : QColor(Qt::white);
        const QPointF centre(star.x * whole.width(), star.y * whole.height());
        const double radius = star.size / 2;
        if (!keep) {
            colour.setAlphaF(float(strength));
            painter.setBrush(colour);
            painter.drawEllipse(centre, radius, radius);
            continue;
        }
        const QRectF disc(centre - QPointF(radius, radius), QSizeF(star.size, star.size));
        painter.setOpacity(strength);
        // The picture is drawn in full colour and the painter's opacity carries the twinkle, so a
        // change in strength needs no new drawing. The extra pixel around the disc leaves room for
        // its smoothed edge.
        canvas.starPictures[i].draw(painter, disc.adjusted(-1, -1, 1, 1), [&](QPainter &piece) {
            piece.setPen(Qt::NoPen);
            piece.setBrush(colour);
            piece.drawEllipse(centre, radius, radius);
        });
    }
    // The pictures above leave the last star's opacity behind, which would fade the shooting star.
    painter.setOpacity(1);
    // One entry per star, at the same index. A list that is no longer empty tells the next frame
    // to use the pictures.
    if (!keep)
        canvas.starPictures.resize(scene.stars.size());

    paintShootingStar(painter, scene);
    paintAnchorFloor(painter, scene, canvas);
}

void NightSky::paintShootingStar(QPainter &painter, const Scene &scene)
{
    const double p = scene.key.shootProgress;
    if (p < 0 || p > 1)
        return;
    // Fast at first and slowing towards the end: halfway through the flight the head has covered
    // 0.875 of the path.
    const double e = 1 - std::pow(1 - p, 3);
    const QPointF path = scene.shootTo - scene.key.shootFrom;
    const QPointF head = scene.key.shootFrom + path * e;
    const double length = std::hypot(path.x(), path.y());
    // A path this short has no usable direction, and the division below would fail at zero.
    if (length <= 1)
        return;
    // The tail is 40 long at both ends of the flight and 150 in the middle. The head's alpha
    // follows the same sine, so the trail appears and vanishes without a jump.
    const QPointF tail = head - path / length * (40 + 110 * std::sin(std::numbers::pi * p));
    QLinearGradient trail(tail, head);
    trail.setColorAt(0, QColor(255, 255, 255, 0));
    trail.setColorAt(1, QColor(255, 255, 255, int(220 * std::sin(std::numbers::pi * p))));
    painter.setPen(QPen(QBrush(trail), 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tail, head);
}

NightSky::Floor NightSky::floorUnder(const QRect &anchorGeometry)
{
    const double aw = anchorGeometry.width();
    const double ah = anchorGeometry.height();
    // The tighter of height and width decides: an anchor of 60 by 68 gives the factors 1.72 and 2,
    // so rx is about 18.1 and ry about 4.
    const double rx = 10.5 * std::min(0.86 * ah / 34, aw / 30);
    const double right = anchorGeometry.left() + aw - 1;
    // Centred on the middle of a pixel across: an anchor from 100 to 159 gives 129.5.
    return {QPointF(int((anchorGeometry.left() + right) / 2) + 0.5, anchorGeometry.top() + 0.93 * ah),
            rx, 0.22 * rx};
}

// Covers the steady ring and the ripple but not the glow, which reaches 1.7 times rx. The 1.45 has
// to follow the ripple's growth in paintAnchorFloor.
QRectF NightSky::floorRingBounds(const QRect &anchorGeometry)
{
    const Floor floor = floorUnder(anchorGeometry);
    const double rx = 1.45 * floor.rx + 0.6; // the widest ripple and half the wider pen
    const double ry = 1.45 * floor.ry + 0.6;
    return QRectF(floor.centre - QPointF(rx, ry), QSizeF(2 * rx, 2 * ry));
}

void NightSky::paintAnchorFloor(QPainter &painter, const Scene &scene, Canvas &canvas)
{
    if (scene.key.anchorGeometry.isNull())
        return;
    const Floor floor = floorUnder(scene.key.anchorGeometry);
    const QPointF centre = floor.centre;
    const double rx = floor.rx;
    const double ry = floor.ry;
    const double time = scene.key.time;
    // A slow pulse between 0 and 1, which takes the glow's opacity from 0.45 to 0.65 and the
    // ring's from 70 to 120 out of 255.
    const double s = 0.5 + 0.5 * std::sin(1.4 * time);

    const QRectF glow(centre + QPointF(-1.7 * rx, -2.2 * ry), QSizeF(3.4 * rx, 4.4 * ry));
    // How far the present ripple has come, starting anew every 2.8 seconds: at a time of 7 it is
    // 0.5, with the ring at 1.225 times its size and an alpha of 45.
    const double f = time / 2.8 - std::floor(time / 2.8);
    // The glow and the steady ring change only in strength; only the ripple is drawn anew.
    painter.setOpacity(0.45 + 0.2 * s);
    canvas.anchorGlow.draw(painter, glow,
                           [&](QPainter &piece) {
                               // The round sprite is squeezed into the flat rectangle and becomes
                               // an ellipse lying on the floor.
                               piece.drawImage(glow, radialGlowSprite(accentColor, anchorSpriteSize));
                           });
    painter.setOpacity(int(70 + 50 * s) / 255.0);
    const QRectF ring(centre - QPointF(rx, ry), QSizeF(2 * rx, 2 * ry));
    canvas.anchorRing.draw(painter, ring.adjusted(-1, -1, 1, 1), [&](QPainter &piece) {
        piece.setPen(QPen(withAlpha(accentLightColor, 255), 1.2));
        piece.setBrush(Qt::NoBrush);
        piece.drawEllipse(ring);
    });
    painter.setOpacity(1);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withAlpha(accentLightColor, int(90 * (1 - f))), 1));
    // The ripple is transparent by the time it is widest, so its return to the steady ring's size
    // is not seen as a jump.
    painter.drawEllipse(centre, rx * (1 + 0.45 * f), ry * (1 + 0.45 * f));
}
