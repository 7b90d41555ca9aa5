#pragma once

#include <QByteArray>
#include <QString>

// The Windows command script that hands the launcher over to its installer: it waits until the
// launcher's process (processId) has ended, runs the installer silently, then starts the
// launcher again. Returned as UTF-8 with CR LF line ends whatever the host, ready to be written;
// cmd.exe reads it as UTF-8 because its second line switches the console's code page, so paths
// outside the local code page survive. Paths get native separators and their "%" doubled.
QByteArray updateScript(const QString &installerPath, const QString &launcherPath,
                        qint64 processId);
