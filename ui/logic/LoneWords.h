#pragma once

#include <QFont>
#include <QString>

// Word wrap without a lone word: a paragraph wrapped at its words in a narrow box can end in a
// line of one short word ("place."), which reads as a stray. Laid out a little narrower, the
// line above gives a word to it and the paragraph keeps its number of lines. Lines break as a
// word-wrapped label breaks them, at the text's own line breaks too. Free functions; GUI
// thread.

// True when a paragraph of the text that takes several lines at this width ends in a line that
// holds a single word.
bool endsInLoneWord(const QString &text, const QFont &font, int width);

// The width, at most `width`, to lay the text out at: `width` when no paragraph ends in a lone
// word there; else a width near the narrowest that keeps the number of lines, which evens them
// out, with no lone word and the same breaks a few pixels either side of it; `width` when there
// is none.
int widthWithoutLoneWord(const QString &text, const QFont &font, int width);
