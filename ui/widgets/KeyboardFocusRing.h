#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// The ring that shows which control has keyboard focus, for every control of the application:
// buttons, painted widgets, sliders, lists and inputs alike. It shows once a key press (Tab,
// Backtab, an arrow) has moved the focus, follows the focus from then on, and goes away at the
// next mouse press until such a key moves the focus again; so clicking leaves no ring behind,
// wherever Qt hands the focus on its own. The ring is a light line with a dark inner line, so
// that one of the two stands out by at least 3:1 on any background of the theme.
//
// One ring for the application; install() is cheap to call again. GUI thread only.
class KeyboardFocusRing : public QObject
{
public:
    // Installs the ring on the application (once).
    static void install();
    // The installed ring's widget while it shows, for tests; null otherwise.
    static QWidget *shownRing();

    // A control may name its corner radius with this property (an int, in pixels) so that the
    // ring follows its shape; 10 otherwise, the theme's usual radius. A check box is rung round
    // its indicator and label, with its indicator's corners.
    static constexpr const char *radiusProperty = "focusRingRadius";
    // Pop-up windows show their own current item (menus, combo lists) and get no ring, unless
    // the pop-up sets this property (a bool) to true: its controls then get the ring as well.
    static constexpr const char *ringsInPopupProperty = "focusRingInPopup";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyboardFocusRing();
    void follow(QWidget *target);
    void place();
    void hideRing();

    bool m_keyboard = false; // the ring follows the focus
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_ring;
    QMetaObject::Connection m_targetGone;
};
