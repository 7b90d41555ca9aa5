#include "LauncherRunner.h"

#include "TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QUuid>

using namespace Qt::StringLiterals;

QStringList LauncherRun::linesStartingWith(const QString &prefix) const
{
    QStringList found;
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            found.append(line);
    }
    return found;
}

QString LauncherRun::transcript() const
{
    return lines.join(u'\n') + u"\n--- stderr ---\n"_s
           + QString::fromLocal8Bit(standardError.right(4000));
}

namespace {

// The screen the launcher's window opens on: the test's own offscreen screen (the SCREEN of
// halvoran_add_test), or a 1920x1080 desktop when the test was started without one, as the
// toolkit's default offscreen screen is smaller than the window.
QString offscreenPlatform(const QProcessEnvironment &environment)
{
    const QString own = environment.value(u"QT_QPA_PLATFORM"_s);
    if (own.startsWith(u"offscreen:"_s) && own.contains(u"configfile="_s))
        return own;
    return u"offscreen:configfile="_s + QStringLiteral(HALVORAN_TEST_SCREENS_DIR)
           + u"/desktop.json"_s;
}

} // namespace

LauncherRun runLauncher(const TestEnvironment &environment, const QStringList &arguments,
                        const QHash<QString, QString> &extra, int timeoutMs)
{
    const QString logPath =
        environment.path(u"launcher-"_s + QUuid::createUuid().toString(QUuid::Id128) + u".log"_s);
    QProcessEnvironment processEnvironment = environment.processEnvironment();
    processEnvironment.insert(u"QT_QPA_PLATFORM"_s, offscreenPlatform(processEnvironment));
    processEnvironment.insert(u"HALVORAN_LOG_FILE"_s, logPath);
    // Services go to a closed loopback port unless the test routes them itself: a launcher
    // started by a test never reaches a real service.
    if (!processEnvironment.contains(u"HALVORAN_SERVICES_BASE"_s))
        processEnvironment.insert(u"HALVORAN_SERVICES_BASE"_s, u"http://127.0.0.1:9"_s);
    for (auto it = extra.cbegin(); it != extra.cend(); ++it) {
        if (it.value().isNull())
            processEnvironment.remove(it.key());
        else
            processEnvironment.insert(it.key(), it.value());
    }

    QProcess process;
    process.setProcessEnvironment(processEnvironment);
    process.setWorkingDirectory(environment.root());
    process.start(QStringLiteral(HALVORAN_LAUNCHER_PATH), arguments);

    LauncherRun run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    QFile log(logPath);
    if (log.open(QIODevice::ReadOnly | QIODevice::Text))
        run.lines = QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}
