#pragma once

#include <QString>
#include <QStringList>

// Unpacks a version's native-library jars, in order, into its natives folder and clears the
// folder's META-INF. A record beside the folder remembers which jars (path, size, time) gave which
// files; while the jars and the files are as recorded, nothing is unpacked again. A jar that is
// not there is skipped.
//
// Blocking file work: call it on a worker thread. Two calls for one folder must not overlap.
// Returns the first jar that could not be unpacked, or an empty text.
QString unpackNatives(const QStringList &jars, const QString &folder);
