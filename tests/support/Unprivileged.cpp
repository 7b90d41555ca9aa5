/*
 * Decides whether permission modes bind this process and, when they do not, starts the same test
 * program again under another user for a single test function. The child gets a temporary folder
 * of its own, and its exit code and output travel back in a ChildRun.
 */
#include "Unprivileged.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace Unprivileged {

// Asks for the effective user, since that is the one the kernel checks file access against.
bool permissionsApply()
{
#ifdef Q_OS_UNIX
    return ::geteuid() != 0;
#else
    return true;
#endif
}

ChildRun runAsNobody(const QString &testFunction, const QString &dataTag)
{
    ChildRun run;
    const QString setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
    if (setpriv.isEmpty()) {
        run.whyNotStarted = "runs as root and cannot start itself as nobody (setpriv is missing)";
        return run;
    }
    const QStringList asNobody{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s};
    for (const QString &program :
         {QCoreApplication::applicationFilePath(), QStringLiteral(HALVORAN_LAUNCHER_PATH)}) {
        // Runs the check with the child's own ids: it fails for a missing execute bit and also for
        // a parent folder that user may not enter. A setpriv that cannot run ends here too.
        if (QProcess::execute(setpriv, asNobody + QStringList{u"/usr/bin/test"_s, u"-x"_s, program})
            != 0) {
            run.whyNotStarted = "runs as root and nobody cannot reach the build folder";
            return run;
        }
    }
    // TMPDIR may be private to root; /tmp is open to every user.
    QTemporaryDir temporary(u"/tmp/halvoran-nobody-XXXXXX"_s);
    if (!temporary.isValid()
        || !QFile::setPermissions(temporary.path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::WriteOther | QFileDevice::ExeOther))
        return run;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMPDIR"_s, temporary.path());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(temporary.path());
    process.setProcessChannelMode(QProcess::MergedChannels);
    // Qt Test takes a single data row as function:tag, so the child repeats the calling row alone.
    const QString function = dataTag.isEmpty() ? testFunction : testFunction + u':' + dataTag;
    process.start(setpriv,
                  asNobody + QStringList{QCoreApplication::applicationFilePath(), function});
    if (!process.waitForStarted())
        return run;
    run.started = true;
    process.waitForFinished(240000);
    // A crashed child counts as -1, so a comparison with 0 fails for it.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = process.readAll();
    return run;
}

} // namespace Unprivileged
