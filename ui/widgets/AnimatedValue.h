#pragma once

#include <QEasingCurve>
#include <QVariantAnimation>

class QWidget;

// One animated property of a painted widget (hover, press, check, ...). Paint code reads only
// `value`; the widget calls setupAnimation once in its constructor and then only animateTo.
// Lives as long as its widget. GUI thread only. Where a page description hands these helpers a
// bare QVariantAnimation, the widget keeps an AnimatedValue instead: there is one form of them.
struct AnimatedValue {
    // Between doubles. Owned here; setupAnimation parents it to its widget so tools can find
    // it, which is safe because a member is destroyed before its widget's children are.
    QVariantAnimation animation;
    double value = 0;
};

// Sets duration, easing and the parent; every step stores the value and repaints the widget, for as long
// as the widget lives. Sets no start or end value.
void setupAnimation(AnimatedValue &animated, QWidget *widget, int durationMs,
                    QEasingCurve::Type easing);

// Moves the value towards target over the full duration: a run already heading to target goes
// on untouched (so calling on every mouse move is fine), a target within 0.001 is taken at once
// without a repaint, anything else starts from the current value.
void animateTo(AnimatedValue &animated, double target);
