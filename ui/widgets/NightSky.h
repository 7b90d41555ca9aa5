#pragma once

#include "ui/widgets/paint/KeptPicture.h"
#include "ui/widgets/PreparedPicture.h"
#include "ui/widgets/paint/RoundedEdge.h"

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <optional>

class OpaqueInset;

// The animated backdrop of the hero card and the skin card: a dark gradient with three drifting
// glows, a bobbing sickle moon, 72 twinkling stars in fixed places, an occasional shooting star
// and a glowing floor under an optional anchor widget. Its frames, every 33 ms on the shared
// frame clock, come only while the sky can be seen and the application is active; otherwise the
// animation clock stands still.
// GUI thread only.
class NightSky : public QWidget
{
public:
    struct Star {
        double x;    // fraction of the width
        double y;    // fraction of the height
        double size; // diameter in px
        double phase;
        double speed; // radians per second
        double brightness;
        bool tinted;
    };

    explicit NightSky(QWidget *parent = nullptr);
    ~NightSky() override;

    // One timer step with the clock at nowMs: advances the animation time by the milliseconds
    // since the last step, at most 60, so a stalled event loop never makes it jump.
    void tickAt(qint64 nowMs);
    bool isAnimating() const;
    double time() const { return m_time; }
    const QList<Star> &stars() const { return m_stars; }
    QSize backgroundSize() const { return m_skyImage.size(); }
    QPixmap moonPixmap() const { return m_moonPixmap; }
    QPointF moonPosition() const { return m_moonPos; }

    // The floor under an anchor of this geometry (in the sky): the centre and radii of its ring
    // at rest; the ripple widens to 1.45 times the radii.
    struct Floor {
        QPointF centre;
        double rx;
        double ry;
    };
    static Floor floorUnder(const QRect &anchorGeometry);
    // What the floor's rings cover at their widest, pens included; it reaches below the anchor.
    static QRectF floorRingBounds(const QRect &anchorGeometry);

    // The moon's disc in a sky of this size, wherever its bobbing takes it: text standing on the
    // sky keeps clear of it.
    static QRectF moonDiscBounds(QSize size, double cornerRadius);

    double cornerRadius = 0; // > 0: rounded clip, faint border, moon centred
    QPointer<QWidget> anchor; // while visible, a glowing floor is painted under it

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Glow {
        QRgb colour;
        double x;
        double y;
        double size;
        double opacity;
        double period;
        double phase;
    };

    // How far the moon bobs up and down, in px.
    static constexpr double moonBob = 4;
    struct MoonPlace {
        int diameter;    // of the disc
        int side;        // of the pixmap, halo included
        QPointF topLeft; // of the pixmap
    };
    static MoonPlace moonPlace(QSize size, double cornerRadius);

    // The quarter-size background and the moon with its halo, drawn for one size: on the GUI
    // thread, or on a worker for the first canvas.
    struct Backdrop {
        QImage sky;
        QImage moon; // premultiplied, at the device's ratio
        QPointF moonPos;
    };
    static Backdrop paintBackdrop(QSize size, double cornerRadius, double dpr);
    void adoptBackdrop(Backdrop backdrop);

    bool mayRun() const;
    void syncTimer();
    void tick();
    // The background with the glows where the clock has them, drawn again when the size changed.
    void composeFrame();
    static void composeFrameOnto(QImage &frame, const QImage &sky, const QList<Glow> &glows,
                                 double time);
    // Brings the canvas up to date for a device of this pixel ratio.
    void prepareCanvas(double deviceRatio);
    // Starts painting the first canvas on a worker once the layout has sized the sky.
    void prepareFirstCanvas();
    // Draws the kept canvas with the sky's top-left corner at origin, over area.
    void drawCanvas(QPainter &painter, QPoint origin, QRect area);
    void placeInset();
    // The translucent rim and corners the inset leaves to the sky, in logical pixels.
    QRegion rimRegion() const;
    // Adds the rim's pixels that the new canvas shows differently from the one before to
    // m_rimChanged.
    void noteRimChanges();

    QElapsedTimer m_clock;
    qint64 m_lastMs = 0;
    double m_time = 0;
    QList<Star> m_stars;
    QList<Glow> m_glows;
    QImage m_skyImage;
    QImage m_frameImage;
    QPixmap m_moonPixmap;
    QPointF m_moonPos;
    double m_shootProgress = -1.0;
    double m_nextShootAt = 3.5;
    QPointF m_shootFrom;
    QPointF m_shootTo;

    // The whole sky as painted, redrawn only when something it shows changed: the repaints of the
    // widgets standing on it between two ticks copy it instead of painting the sky again.
    struct CanvasKey {
        double time;
        QSize size;
        double deviceRatio;
        double cornerRadius;
        double shootProgress;
        QPointF shootFrom;
        QRect anchorGeometry; // empty without a visible anchor
        bool operator==(const CanvasKey &) const = default;
    };
    // What one canvas shows, copied out of the sky so that a worker can paint it as well.
    struct Scene {
        CanvasKey key;
        QPointF shootTo;
        QImage frame;
        QImage moon;
        QPointF moonPos;
        QList<Star> stars;
    };
    // The canvas and what its painting keeps from one frame to the next.
    struct Canvas {
        QImage image; // premultiplied, the widget's size in device pixels
        RoundedEdge roundedEdge;
        QList<KeptPicture> starPictures; // one per star, from the second frame on
        KeptPicture anchorGlow;
        KeptPicture anchorRing;
    };
    CanvasKey canvasKey(double deviceRatio) const;
    Scene scene(const CanvasKey &key) const;
    static void paintCanvas(const Scene &scene, Canvas &canvas);
    static void paintSky(QPainter &painter, const Scene &scene, Canvas &canvas);
    static void paintShootingStar(QPainter &painter, const Scene &scene);
    static void paintAnchorFloor(QPainter &painter, const Scene &scene, Canvas &canvas);

    std::optional<CanvasKey> m_canvasKey;
    Canvas m_canvas;
    // Qt repaints the window beneath the translucent rim with every repaint of the rim, so a
    // tick repaints only the rim's pixels its frame changed. The rim's device pixels as the last
    // canvas showed them, piece by piece, and what changed since the last tick.
    struct RimPiece {
        QRect pixels;
        QImage shown;
    };
    QList<RimPiece> m_rim;
    QRegion m_rimChanged;
    // The first canvas with the backdrop and frame the worker drew for it.
    struct FirstCanvas {
        Canvas canvas;
        Backdrop backdrop;
        QImage frame;
    };
    PreparedPicture<CanvasKey, FirstCanvas> m_firstCanvas;
    // With rounded corners the sky is translucent; its opaque middle repaints on its own.
    OpaqueInset *m_inset = nullptr;
};

// A size x size premultiplied image of a soft round glow in the colour, fading to nothing.
// Painted once per colour and size and shared from then on. Any thread.
QImage radialGlowSprite(const QColor &colour, int size);
