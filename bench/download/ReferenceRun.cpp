/*
 * Measures curl and sha1sum as outside programs over the asset set. A run empties the target
 * folder, writes a curl config naming each object, downloads with it, then has sha1sum check the
 * files curl left there. Both tools go through one helper that starts the program, waits for it
 * and reports wall and CPU seconds, with a negative time standing for failure.
 */
#include "ReferenceRun.h"

#include "../BenchFigures.h"
#include "platform/Platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// Runs a program to its end; the seconds it took, or a negative value when it failed.
// cpuSeconds receives the program's CPU time.
double timeProgram(const QString &program, const QStringList &arguments,
                   const QString &workingFolder, QString *error, double *cpuSeconds)
{
    // The counter runs on across child processes, so the program's own share is the difference
    // between this reading and one taken after it has ended.
    const double cpuBefore = childrenCpuSeconds();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    // -1 waits without a limit; the default of 30 seconds could cut off a large set.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = u"%1 failed (exit code %2)"_s.arg(program).arg(process.exitCode());
        return -1;
    }
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    if (cpuSeconds)
        *cpuSeconds = childrenCpuSeconds() - cpuBefore;
    return seconds;
}

} // namespace

ReferenceResult runReference(const QList<AssetObject> &objects, const QUrl &base,
                             const QString &folder, int parallel)
{
    ReferenceResult result;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString baseText = base.toString(QUrl::StripTrailingSlash);
    QByteArray config;
    for (const AssetObject &object : objects) {
        // Each url line pairs with the output line after it. The output is relative, so it lands
        // in the target folder only because that is curl's working folder.
        config += "url = \"" + (baseText + u'/' + object.relativePath).toUtf8() + "\"\n";
        config += "output = \"" + object.relativePath.toUtf8() + "\"\n";
    }
    // Kept beside the objects rather than among them. The path leads through folder, which
    // therefore has to exist by now.
    const QString configPath = folder + u"/../curl-config.txt"_s;
    if (!Platform::writeFileAtomically(configPath, config, Platform::FileAccess::Default,
                                       &result.error))
        return result;
    // --fail turns an HTTP error status into a failure instead of saving the error page as an
    // object.
    result.curlSeconds = timeProgram(
        u"curl"_s,
        {u"--parallel"_s, u"--parallel-max"_s, QString::number(parallel), u"--create-dirs"_s,
         u"--fail"_s, u"--silent"_s, u"--show-error"_s, u"--no-progress-meter"_s, u"--config"_s,
         configPath},
        folder, &result.error, &result.curlCpuSeconds);
    if (result.curlSeconds < 0)
        return result;
    result.sha1sumSeconds = timeSha1sum(objects, folder, &result.sha1sumCpuSeconds);
    if (result.sha1sumSeconds < 0) {
        result.error = u"sha1sum found files that do not check"_s;
        return result;
    }
    result.ok = true;
    return result;
}

double timeSha1sum(const QList<AssetObject> &objects, const QString &folder, double *cpuSeconds)
{
    QByteArray checklist;
    // The layout sha1sum --check reads: hash, two spaces, path relative to the working folder.
    for (const AssetObject &object : objects)
        checklist += object.sha1.toLatin1() + "  " + object.relativePath.toUtf8() + '\n';
    const QString checklistPath = folder + u"/../sha1sum-list.txt"_s;
    QString error;
    if (!Platform::writeFileAtomically(checklistPath, checklist, Platform::FileAccess::Default,
                                       &error))
        return -1;
    return timeProgram(u"sha1sum"_s, {u"--check"_s, u"--quiet"_s, checklistPath}, folder, &error,
                       cpuSeconds);
}
