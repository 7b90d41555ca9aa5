#pragma once

#include <QString>

// What one play preparation took: resolving the version (with the newest stable Fabric loader),
// installing it and ensuring its Java runtime, as the main window does.
struct InstallRunResult {
    bool ok = false;
    QString error;
    double seconds = 0;
    double cpuSeconds = 0; // of the whole process, every thread
    // From the first asset object checked or fetched to the end of the installation.
    double assetSeconds = 0;
    double assetCpuSeconds = 0;
};

// Runs the three steps into dataFolder against the services HALVORAN_SERVICES_BASE points at.
InstallRunResult runInstall(const QString &gameVersion, const QString &dataFolder);
