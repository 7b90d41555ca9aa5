/*
 * Starts a helper process and takes its base URL from the marked first line of its standard
 * output.
 */
#include "FakeServicesLaunch.h"

#include <QProcess>
#include <QTest>

QString startFakeServices(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    if (!process.waitForStarted()) {
        qWarning("fake-services did not start: %s", qPrintable(process.errorString()));
        return {};
    }
    // qWaitFor() keeps the event loop running meanwhile; canReadLine() asks for a complete line,
    // so a half-written one is not read.
    if (!QTest::qWaitFor([&process] { return process.canReadLine(); }, 10000)) {
        qWarning("fake-services printed nothing: %s", process.readAllStandardError().constData());
        return {};
    }
    const QByteArray first = process.readLine().trimmed();
    const QByteArray marker = "FAKE_SERVICES ";
    if (!first.startsWith(marker)) {
        qWarning("fake-services began with: %s", first.constData());
        return {};
    }
    return QString::fromLatin1(first.mid(marker.size()));
}
