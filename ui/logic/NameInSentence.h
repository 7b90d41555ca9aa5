#pragma once

#include <QFont>
#include <QString>

// A sentence that names something (a file, a list of files) in a short room, the status chip's
// say: where the whole does not fit, the name gives way, elided in its middle so that it keeps
// its start and its end (a file's extension), and the sentence's own words stay whole; where not
// a letter of the name is left, a shorter sentence that names nothing is said instead. Free
// function; GUI thread.

// sentence with its %1 filled by name, the name elided as far as needed for the whole to take at
// most width in font; nameless where the name would be elided to its ellipsis alone.
QString sentenceWithFittingName(const QString &sentence, const QString &name,
                                const QString &nameless, const QFont &font, int width);
