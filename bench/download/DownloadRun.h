#pragma once

#include "AssetSet.h"

#include <QList>
#include <QString>
#include <QUrl>

// What one run of the launcher's Downloader over the asset set took.
struct DownloadRunResult {
    bool ok = false;
    QString error;
    double seconds = 0;
    double cpuSeconds = 0;   // of the whole process, every thread
    qint64 bytes = 0;        // received from the network
    double longestStallMs = 0; // longest the event loop did not get to a 5 ms timer
};

// Fetches every object from base into targetFolder with one Downloader at the given
// parallelism, as the installer does, and measures it.
DownloadRunResult runDownloader(const QList<AssetObject> &objects, const QUrl &base,
                                const QString &targetFolder, int parallel);
