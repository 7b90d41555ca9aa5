/*
 * Drives a number from an animation and repaints its widget at each step. setupAnimation must come
 * first, since it makes the connection that carries the steps into value.
 */
#include "ui/widgets/AnimatedValue.h"

#include <QWidget>

#include <cmath>

void setupAnimation(AnimatedValue &animated, QWidget *widget, int durationMs,
                    QEasingCurve::Type easing)
{
    animated.animation.setParent(widget);
    animated.animation.setDuration(durationMs);
    animated.animation.setEasingCurve(easing);
    // The slot holds a reference to the struct, so the struct must stay at the same address while
    // the widget lives.
    QObject::connect(&animated.animation, &QVariantAnimation::valueChanged, widget,
                     [&animated, widget](const QVariant &value) {
                         animated.value = value.toDouble();
                         widget->update();
                     });
}

void animateTo(AnimatedValue &animated, double target)
{
    QVariantAnimation &animation = animated.animation;
    if (animation.state() == QAbstractAnimation::Running && animation.endValue().toDouble() == target)
        return;
    animation.stop();
    if (std::abs(animated.value - target) < 0.001) {
        animated.value = target;
        return;
    }
    // A change of direction does not jump: turned back at 0.4 on the way to 1, it runs from 0.4 to
    // 0.
    animation.setStartValue(animated.value);
    animation.setEndValue(target);
    // The animation is a member, so it must not delete itself when it stops.
    animation.start(QAbstractAnimation::KeepWhenStopped);
}
