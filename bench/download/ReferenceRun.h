#pragma once

#include "AssetSet.h"

#include <QList>
#include <QString>
#include <QUrl>

// Times of the reference tools over the same set and server.
struct ReferenceResult {
    bool ok = false;
    QString error;
    double curlSeconds = 0;
    double sha1sumSeconds = 0;
    double curlCpuSeconds = 0; // user and system time of the tool
    double sha1sumCpuSeconds = 0;
};

// Fetches every object from base into folder with "curl --parallel --parallel-max <parallel>",
// then checks them all with "sha1sum -c", timing each tool.
ReferenceResult runReference(const QList<AssetObject> &objects, const QUrl &base,
                             const QString &folder, int parallel);

// Times "sha1sum -c" over the set as it lies in folder; negative when a file does not check.
// cpuSeconds, when given, receives the tool's CPU time.
double timeSha1sum(const QList<AssetObject> &objects, const QString &folder,
                   double *cpuSeconds = nullptr);
