#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QPushButton>
#include <QTimer>
#include <QVariantAnimation>

#include <functional>
#include <optional>

// The large pill-shaped Play control of the home page. The main click is `clicked`; the right
// 52 px of the pill are a chevron zone that reports through `onChevron` (and keeps working while
// the button is disabled as running). A band of light sweeps across it every seven seconds while
// its window is active. GUI thread only.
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

    QRect pillRect() const;
    // Empty (containing no point) when onChevron is not set.
    QRect chevronRect() const;

    std::function<void()> onChevron;
    QString subtitle; // written by the owner, followed by a repaint

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    // The pill as drawn under the press transform, lifted while hovered.
    QRectF placePill(QPainter &painter) const;
    // What lies under the band of light: glow, fill, gloss and the chevron zone.
    void paintBody(QPainter &painter) const;
    void paintShine(QPainter &painter) const;
    // What lies over the band: outline, chevron and label.
    void paintMarks(QPainter &painter) const;
    void paintLabel(QPainter &painter, const QRectF &pill, bool normal) const;
    QImage paintedLayer(double deviceRatio, void (PlayButton::*paint)(QPainter &) const) const;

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
        QSize size;
        double deviceRatio;
        double hover;
        double press;
        double chevronHover;
        bool running;
        bool enabled;
        bool chevron;
        QString subtitle;
        QFont font;
        bool operator==(const PictureKey &) const = default;
    };
    std::optional<PictureKey> m_pictureKey;
    QImage m_body;
    QImage m_marks;
    std::optional<double> m_pictureShine; // the band m_picture shows
    QImage m_picture;
};
