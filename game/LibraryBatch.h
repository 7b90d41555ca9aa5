#pragma once

#include "net/Downloader.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The first batch of a game installation, planned from a version profile: every library this
// platform's rules admit, the native-library jars for this platform and the client jar. Paths
// from the profile that would leave their folder give no job and are listed in refused.
struct LibraryBatch {
    QList<Downloader::Job> jobs;
    QStringList nativeJars;   // jars to unpack into the natives folder, in profile order
    QStringList unhashedJars; // targets of jobs without any hash: only an archive check tells
    QStringList refused;      // what the profile named, for the diagnostics
};

// versionId must be a plain name; the client jar goes to its folder below the versions folder.
LibraryBatch planLibraryBatch(const QJsonObject &profile, const QString &versionId);
