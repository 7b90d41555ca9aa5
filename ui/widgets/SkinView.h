#pragma once

#include "ui/widgets/paint/KeptPicture.h"
#include "ui/widgets/PreparedPicture.h"
#include "ui/widgets/SkinRasterizer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QWindow;

// The player's skin as a small 3D figure, drawn by its own software rasteriser. It turns slowly,
// can be spun and flung with the mouse, faces the user and follows the pointer with its head
// while the pointer is near, breathes, and fades in on a new skin. Its frames, every 16 ms on the
// shared frame clock, come only while the view can be seen. GUI thread only.
class SkinView : public QWidget
{
    Q_OBJECT

public:
    // Starts with the built-in default skin.
    explicit SkinView(QWidget *parent = nullptr);
    ~SkinView() override;

    // Takes over a 64 x 64 or 64 x 32 image (anything else, or a null image, is ignored) and
    // fades it in. Slim arms when forced, else as the skin's transparent areas tell.
    void setSkin(const QImage &image, bool forceSlim);

    // For still captures: stops every motion for good and shows the figure at this yaw, fully
    // opaque, without breathing or arm swing.
    void freezeAt(double yaw);

    // Starts or stops the frames after a change of what can be seen.
    void updateActivity();

    // One animation step (every 16 ms while animating).
    void tick();

    bool isAnimating() const;

    // The width a figure looks its best at; layouts with less room give the view its minimum.
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool mayAnimate() const;
    void watchTopLevelWindow();
    void stepSpin(double dt, bool hovered);
    void stepHeadLook(QPointF pointer);
    void drawShadow(QPainter &painter);
    SkinPose currentPose() const;
    // Brings the figure picture up to date for a device of this pixel ratio.
    void preparePicture(double deviceRatio);
    // After a change of pose: renders the new picture and repaints only where the figure was or is.
    void repaintFigure();
    QRect figureArea() const;

    QImage m_skin; // 32-bit ARGB, 64 x 64 or 64 x 32
    bool m_slim = false;
    bool m_paused = false;
    QPointer<QWindow> m_watchedWindow;
    QElapsedTimer m_clock;
    double m_headYaw = 0;
    double m_headPitch = 0;
    double m_fade = 0; // painter opacity of the figure
    double m_yaw = 0;
    double m_spinSpeed = 40; // degrees per second
    double m_lookWeight = 0;
    bool m_dragging = false;
    double m_lastPointerX = 0;
    double m_lastPointerY = 0;
    qint64 m_lastMoveTime = 0;
    qint64 m_lastTickTime = 0;
    bool m_frozen = false; // animation time stays at 0
    double m_animationTime = 0; // seconds, read from the clock on each tick
    SkinRasterizer m_rasterizer;
    std::vector<SkinQuad> m_quads; // this frame's faces, kept to reuse the allocation

    // The figure as painted, at the device's pixel ratio, rendered again only when something
    // it shows changed: repaints of what lies beneath (the night sky) cost one image copy.
    struct PictureKey {
        SkinPose pose;
        bool slim;
        qint64 skin;
        QSize size;
        double deviceRatio;
        bool operator==(const PictureKey &) const = default;
    };
    std::optional<PictureKey> m_pictureKey;
    QImage m_picture;        // premultiplied, the view's size in device pixels, transparent around the figure
    QRect m_pictureFigure;   // device pixels of m_picture the figure may cover
    KeptPicture m_shadow;    // under the feet; changes only with the size

    // Renders the figure as key shows it into picture, clearing the figure it showed before.
    static void renderPicture(const PictureKey &key, const QImage &skin, SkinRasterizer &rasterizer,
                              std::vector<SkinQuad> &quads, QImage &picture, QRect &pictureFigure);
    // The first picture, rendered on a worker once the layout has given the view its size.
    struct FirstPicture {
        QImage picture;
        QRect figure;
    };
    PreparedPicture<PictureKey, FirstPicture> m_firstPicture;
};
