/*
 * Puts a message handler in front of Qt's current one. Installing it opens nothing: the first
 * message opens the file, under the same mutex that keeps lines from different threads apart.
 */
#include "app/LogFile.h"

#include "core/EnvironmentVariables.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace {

QtMessageHandler previousHandler = nullptr;
QMutex logMutex;
// Opened at the first message, never retried, and never closed: messages can still arrive while
// the process tears down its statics.
bool logOpenTried = false;
QFile *logFile = nullptr;

} // namespace

void installLogFileHandler()
{
    if (qEnvironmentVariableIsSet(EnvironmentVariables::logFile))
        previousHandler = qInstallMessageHandler(logMessageHandler);
}

QFile *openLogFile()
{
    // Deleted here when opening fails; on success release() hands ownership to the caller.
    auto file =
        std::make_unique<QFile>(QString::fromLocal8Bit(qgetenv(EnvironmentVariables::logFile)));
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return nullptr;
    return file.release();
}

void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const QMutexLocker lock(&logMutex);
        if (!logOpenTried) {
            logOpenTried = true;
            logFile = openLogFile();
        }
        if (logFile) {
            logFile->write(message.toUtf8() + '\n');
            // Flushed per line, so the last messages before a crash are in the file.
            logFile->flush();
        }
    }
    // Called after the lock is released: logMutex is not recursive, so a handler that logs
    // something itself would otherwise deadlock.
    if (previousHandler)
        previousHandler(type, context, message);
}
