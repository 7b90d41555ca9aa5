#pragma once

#include <functional>

class QWidget;

// Runs action once, on the event loop's turn right after the first frame that paints widget, so
// work that frame does not need waits until the player sees something. A widget that nobody has
// shown when the event loop first runs is not waited for: the action then runs on that turn.
// Nothing runs once widget is gone. GUI thread only.
void afterFirstFrame(QWidget *widget, std::function<void()> action);
