#pragma once

#include <QColor>
#include <QString>
#include <QTime>

class QTextCursor;
class QTextDocument;

// The console's line format, shared by the window's console and each game run's own console:
// a time, a label (the launcher's, or the game's level), an optional run tag and the message,
// each run in its own colour. GUI thread for the document functions; the style is pure.

// Lines kept by a console document; older lines drop off the top while games run for hours.
inline constexpr int consoleMaxBlocks = 20000;

// How one console line shows: its time, level, message and colours.
struct ConsoleLineStyle {
    QString time;
    QString level;
    QString message;
    QColor messageColour;
    QColor levelColour;
};

// Styles one already redacted line from the source ("launcher" or "game"). Lines in the game's
// log grammar keep the game's own time and level; other lines get now and a level guessed from
// their words.
ConsoleLineStyle styleConsoleLine(const QString &source, const QString &text, const QTime &now);

// Appends one formatted line to the document; the text must already be redacted. An empty tag
// adds no tag run; an invalid tag colour falls back to the accent colour.
void formatConsoleLine(QTextDocument *document, const QString &source, const QString &text,
                       const QString &tag, const QColor &tagColour);

// Inserts one run of text at the cursor in a solid colour, bold (700) or regular (400).
void insertColoredText(QTextCursor &cursor, const QString &text, const QColor &colour, bool bold);
