#pragma once

#include <QString>
#include <QtGlobal>

class QFile;

// The optional log file named by HALVORAN_LOG_FILE: every message of the toolkit's log is also
// appended to it as one line, then passed on to the handler it replaced. Messages may come from
// any thread; the file is opened once and the lines are written one at a time.

// Installs logMessageHandler when HALVORAN_LOG_FILE is set.
void installLogFileHandler();

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The log file opened for appending (created readable by its owner only), or null.
QFile *openLogFile();
