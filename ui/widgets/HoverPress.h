#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QObject>

class QWidget;

// The hover and press looks of a painted widget, following the mouse: hover eases to 1 when the
// mouse enters an enabled widget and back when it leaves or the widget is disabled; press, where
// the widget follows it, eases to 1 on a press of one of the chosen buttons and back on the release
// or when the mouse leaves. It watches the widget's events, so the widget keeps only its click
// handling and reads hover.value and press.value when it paints. A member of its widget; GUI thread
// only.
class HoverPress : public QObject
{
public:
    struct Options {
        int hoverMs = 0;
        int pressMs = 0; // 0: presses are not followed
        Qt::MouseButtons pressButtons = Qt::LeftButton;
    };

    HoverPress(QWidget *widget, const Options &options);
    ~HoverPress() override;

    AnimatedValue hover;
    AnimatedValue press;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    Options m_options;
};
