#pragma once

#include <QString>

class QWidget;

// Gives a window, and every widget inside it, the dark palette, and the window the style sheet.
// Qt stops a palette at the first widget under a style sheet unless the application asks it to
// pass on; without that, every control the sheet leaves to the palette (the toolkit's progress
// bars, focus frames, selections) fell back to Qt's default light-blue colours. The request is
// the application's and stays once made, as does the see-through window of every combo box's
// rounded list (SeeThroughComboLists). GUI thread only.
void applyWindowTheme(QWidget *window, const QString &styleSheet);
