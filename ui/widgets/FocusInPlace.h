#pragma once

class QWidget;

// Enables or disables a control where it stands. Qt hands the focus of a control it disables to
// the next control of the window, and a scroll area around that one scrolls it into view, which
// moves a list under the pointer; here the focus stays with the control's parent (its card),
// which nothing scrolls to.
void setEnabledInPlace(QWidget *control, bool enabled);
