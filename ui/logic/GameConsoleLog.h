#pragma once

#include <QString>
#include <QStringList>

// The console log files of finished game runs: "game-console.log" (the run that ended last) and
// "game-console-<n>.log" (run n) in logsDir, each the run's game lines with a line end after
// every line. Each file is replaced whole through a save file, so a crash mid-write leaves the
// old file, and a link planted in its place is replaced rather than written through. Any
// occurrence of a secret is replaced by "<redacted>" before anything reaches the disk.
//
// Returns false, with the files that could not be written named in error, when a file failed;
// the other file is still written. logsDir is created when missing; a logsDir that is a link is
// refused, so the files stay in the folder the caller chose.
bool writeGameConsoleLogs(const QString &logsDir, int runNumber, const QStringList &lines,
                          const QStringList &secrets, QString *error = nullptr);
