#pragma once

#include <functional>

class QAbstractScrollArea;
class QWidget;

// Makes the scroll area show, by show, each control inside it that the keyboard brings the focus
// to: Tab from outside the area as well as inside it, and the arrows. A click scrolls nothing, nor
// does Qt handing the focus on by itself: what the pointer is over stays under it. An area follows
// the first rule it is given; later calls leave it as it is. GUI thread only.
void followKeyboardFocus(QAbstractScrollArea *area, std::function<void(QWidget *focus)> show);
