#pragma once

#include <QObject>

class QWidget;

// Keeps the mouse wheel for scrolling the pages: over a slider, combo box or spin box inside a
// scrolled area that does not have the keyboard focus, the wheel scrolls the area and leaves the
// value alone (a click or Tab gives the control the focus, and then the wheel is its own). Such
// controls also no longer take the focus from the wheel. An application-wide event filter;
// GUI thread.
class ScrollWheelGuard : public QObject
{
public:
    // Installs a guard on the application for as long as owner lives.
    static void install(QObject *owner);

    // True for the controls whose value a wheel would change (scroll bars excepted).
    static bool isGuarded(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ScrollWheelGuard(QObject *owner);
};
