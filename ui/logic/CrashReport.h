#pragma once

#include <QString>

// The crash report a game wrote for the run that started at startedAtMs (ms since the epoch):
// the newest "crash-*.txt" in the "crash-reports" folder of gameDir, when it was modified no
// earlier than two seconds before the start. Only plain files directly in that folder count:
// links, folders and anything that resolves outside gameDir are passed over, so opening the
// result never opens a file elsewhere. Empty when there is none. Any thread.
QString findCrashReport(const QString &gameDir, qint64 startedAtMs);
