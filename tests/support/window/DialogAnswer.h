#pragma once

#include <QString>

#include <functional>

class QWidget;

// Answers the next modal dialog of the application from the event loop, the way a player would:
// waits for it to open (up to ten seconds), records its title and text, then acts on it.
struct DialogAnswer {
    QString title;
    QString text; // every label's text, joined with line feeds
    bool seen = false;
};

// Clicks the dialog's button with that text.
void clickWhenOpen(DialogAnswer &answer, const QString &buttonText);
// Presses Escape in the dialog.
void escapeWhenOpen(DialogAnswer &answer);
