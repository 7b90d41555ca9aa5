#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// Starts the fake-services program at program with arguments in process and waits up to ten
// seconds for the first line it prints. Returns the base URL that line names, or an empty
// string (with a warning saying what came instead) when the program did not come up.
QString startFakeServices(QProcess &process, const QString &program, const QStringList &arguments);
