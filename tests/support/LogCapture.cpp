/*
 * Keeps each message of the toolkit's log in a file-wide list while a LogCapture has its handler
 * installed, then passes it on unless it starts with the quiet prefix.
 */
#include "LogCapture.h"

#include <QMutex>
#include <QtGlobal>

namespace {

QMutex captureMutex;
QStringList captured;
QString quiet;
QtMessageHandler previousHandler = nullptr;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        const QMutexLocker lock(&captureMutex);
        captured.append(message);
        if (!quiet.isEmpty() && message.startsWith(quiet))
            return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

LogCapture::LogCapture(const QString &quietPrefix)
{
    // Held across the install, so a message from another thread waits in capture until
    // previousHandler is set.
    const QMutexLocker lock(&captureMutex);
    captured.clear();
    quiet = quietPrefix;
    previousHandler = qInstallMessageHandler(capture);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(previousHandler);
}

QStringList LogCapture::lines() const
{
    const QMutexLocker lock(&captureMutex);
    return captured;
}

QString LogCapture::findAny(const QStringList &secrets) const
{
    const QStringList all = lines();
    for (const QString &secret : secrets) {
        for (const QString &line : all) {
            // An empty secret is skipped, as every line contains the empty text.
            if (!secret.isEmpty() && line.contains(secret))
                return secret;
        }
    }
    return {};
}
