#pragma once

#include <QList>

class QWidget;

// Tab's order for parts made at different times. Qt puts a widget that joins a window at the end
// of the window's Tab order, so a part made anew after its neighbours (a list filled again) is
// reached last, wherever it is laid out. GUI thread.

// The widgets inside container that take the focus, in their window's Tab order.
QList<QWidget *> focusTakersIn(QWidget *container);
// The widget inside container that comes last in its window's Tab order among those that take
// the focus; null when none does.
QWidget *lastFocusTakerIn(QWidget *container);
// Puts the widgets in the Tab order one after the other, the first right after `after`.
void placeInTabOrderAfter(QWidget *after, const QList<QWidget *> &widgets);
