#pragma once

#include "ui/widgets/SkinRasterizer.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QWindow;

// The player's skin as a small 3D figure, drawn by its own software rasteriser. It turns slowly,
// can be spun and flung with the mouse, faces the user and follows the pointer with its head
// while the pointer is near, breathes, and fades in on a new skin. Its animation timer runs only
// while the view can be seen. GUI thread only.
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

    // Starts or stops the animation timer after a change of what can be seen.
    void updateActivity();

    // One animation step (the timer's, every 16 ms).
    void tick();

    bool isAnimating() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool mayAnimate() const;
    void watchTopLevelWindow();
    void stepSpin(double dt, bool hovered);
    void stepHeadLook(QPointF pointer);
    void drawShadow(QPainter &painter) const;

    QImage m_skin; // 32-bit ARGB, 64 x 64 or 64 x 32
    bool m_slim = false;
    bool m_paused = false;
    QPointer<QWindow> m_watchedWindow;
    QTimer m_timer;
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
    SkinRasterizer m_rasterizer;
};
