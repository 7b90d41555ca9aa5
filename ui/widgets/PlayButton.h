#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QPushButton>
#include <QTimer>
#include <QTransform>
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
    bool looksPlayable() const; // enabled and not running
    // The press shrinks the whole button about the pill's centre.
    QTransform pressTransform() const;
    // The pill, raised while hovered when it looks playable.
    QRectF liftedPill() const;
    // The shapes, painted band by band; then the chevron and the label over them, in one go.
    void paintButton(QPainter &painter) const;
    void paintForeground(QPainter &painter) const;
    void paintLabel(QPainter &painter, const QRectF &pill, bool normal) const;

    AnimatedValue m_hover;
    AnimatedValue m_press;
    AnimatedValue m_chevronHover;
    QVariantAnimation m_shineAnimation;
    QTimer m_shineTimer;
    double m_shine = -1.0;
    bool m_running = false;

    // The button as painted, drawn again only when something it shows changed: the night sky
    // behind it repaints it many times a second.
    struct PictureKey {
        QSize size;
        double deviceRatio;
        double hover;
        double press;
        double chevronHover;
        double shine;
        bool running;
        bool enabled;
        bool chevron;
        QString subtitle;
        QFont font;
        bool operator==(const PictureKey &) const = default;
    };
    std::optional<PictureKey> m_pictureKey;
    QImage m_picture;
};
