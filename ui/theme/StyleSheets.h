#pragma once

#include <QString>

// The launcher's two style sheets, built anew on every call with the paths of the cached
// combo-box chevron and check-box tick images written in as quoted urls (a built-in chevron when
// the cache cannot be written). GUI thread only.

// The main window's sheet: its central widget ("halvoranHome"), the pop-up frames and the
// instance options dialog.
QString homeStyleSheet();

// The home sheet followed by the rules for stand-alone windows and dialogs.
QString dialogStyleSheet();
