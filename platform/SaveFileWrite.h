#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

// The one way a whole file is replaced through a save file, shared by the platform sides:
// written, flushed, synced to the disk and only then renamed over the old file. A write that
// fails anywhere on that road (a full disk usually shows only at the flush) leaves the old
// file as it was and reports why. ownerOnly narrows the new file's permissions before its
// first byte is written (where the platform uses file modes).
bool writeThroughSaveFile(const QString &path, const QByteArray &data, bool ownerOnly,
                          QString *error);

// Writes all of data to file and flushes it. A disk that fills up takes what fits and says why
// only when asked for the rest, so the rest is asked for: on false error, when given, holds the
// system's reason ("No space left on device"), never "Unknown error".
bool writeWhole(QFileDevice &file, QByteArrayView data, QString *error);

// Waits until what was written to file is on the disk; false when the system says it is not
// (its reason is then in errno, or the last error on Windows).
bool syncToDisk(QFileDevice &file);
