#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

// The game lines the first screenshot tour replays into its console pictures, taken from a log
// of the launch check ("GAME " lines): only timestamped game lines and the game's own
// "com.mojang" lines, no stack traces and no resource reloads, at most maxLines of them, with the
// check's test player renamed to playerName. Reads log as UTF-8 text, each line trimmed, and
// stops at its end or once maxLines are picked.
QStringList replayedGameLines(QIODevice &log, const QString &playerName, int maxLines = 5);
