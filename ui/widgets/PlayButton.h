#pragma once

#include "ui/widgets/AnimatedValue.h"
#include "ui/widgets/PreparedPicture.h"

#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

// The large pill-shaped Play control of the home page. The main click is `clicked`; the right
// 52 px of the pill are a chevron zone that reports through `onChevron`, and keeps taking clicks
// while the button is disabled as running. F4 and Alt+Down, a drop-down's keys, report through
// `onChevron` too while the button is enabled: a disabled button has no keyboard focus. A band
// of light sweeps across it every seven seconds while its window is active. GUI thread only.
class PlayButton : public QPushButton
{
public:
    explicit PlayButton(QWidget *parent = nullptr);
    ~PlayButton() override;

    // Flat "Running" look, disabled; false restores "Play" and enables the button.
    void setRunning(bool running);
    bool isRunning() const { return m_running; }

    // One tick of the sweep timer: starts a sweep only when the button can be seen, is enabled
    // and not running, and its window is the active one and not minimized. Public so tests drive it without waiting.
    void shineTick();
    QTimer &shineTimer() { return m_shineTimer; }
    bool isSweeping() const { return m_shineAnimation.state() == QAbstractAnimation::Running; }
    // The sweep itself, so a picture can hold it at a moment.
    QVariantAnimation &shineAnimation() { return m_shineAnimation; }

    QRect pillRect() const;
    // Empty (containing no point) when onChevron is not set.
    QRect chevronRect() const;

    std::function<void()> onChevron;
    QString subtitle; // written by the owner, followed by a repaint

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    // What the layer under the band of light and the band itself show.
    struct Look {
        QSize size;
        double deviceRatio;
        double hover;
        double press;
        double chevronHover;
        bool running;
        bool enabled;
        bool chevron;
        bool normal() const { return enabled && !running; }
        bool operator==(const Look &) const = default;
    };
    Look look(double deviceRatio) const;
    // Starts painting the layer under the band for the first paint; the button is polished
    // before the window lays out and shows the rest.
    void prepareBody();

    // The pill as drawn under the press transform, lifted while hovered.
    static QRectF placePill(QPainter &painter, const Look &look);
    // What lies under the band of light: glow, fill, gloss and the chevron zone. Needs no
    // fonts or pixmaps, so it may be painted on a worker.
    static QImage bodyLayer(const Look &look);
    static void paintBody(QPainter &painter, const Look &look);
    static void paintShine(QPainter &painter, const Look &look, double shine);
    // What lies over the band: outline, chevron and label.
    QImage marksLayer(const Look &look) const;
    void paintLabel(QPainter &painter, const QRectF &pill, bool normal) const;

    AnimatedValue m_hover;
    AnimatedValue m_press;
    AnimatedValue m_chevronHover;
    QVariantAnimation m_shineAnimation;
    QTimer m_shineTimer;
    double m_shine = -1.0;
    bool m_running = false;

    // The button as painted, drawn again only when something it shows changed: the night sky
    // behind it repaints it many times a second. The layers under and over the band of light are
    // kept apart, so a sweep only lays a new band between them.
    struct PictureKey {
        Look look;
        QString subtitle;
        QFont font;
        bool operator==(const PictureKey &) const = default;
    };
    std::optional<PictureKey> m_pictureKey;
    PreparedPicture<Look> m_preparedBody;
    QImage m_body;
    QImage m_marks;
    std::optional<double> m_pictureShine; // the band m_picture shows
    QImage m_picture;
};
