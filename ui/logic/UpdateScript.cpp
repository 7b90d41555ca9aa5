#include "ui/logic/UpdateScript.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A path as cmd.exe must see it inside double quotes in a script: backslashes, and "%" doubled
// so that nothing in it is expanded as a variable.
QString scriptPath(const QString &path)
{
    QString windowsPath = path;
    windowsPath.replace(u'/', u'\\');
    windowsPath.replace(u"%"_s, u"%%"_s);
    return windowsPath;
}

// Seconds the script waits for the launcher to end before it goes on regardless, so that a
// process id taken over by some other program cannot keep the update waiting for ever.
constexpr int exitWaitSeconds = 60;

} // namespace

QByteArray updateScript(const QString &installerPath, const QString &launcherPath, qint64 processId)
{
    const QString pid = QString::number(processId);
    const QStringList lines{
        u"@echo off"_s,
        u"chcp 65001 >nul"_s,
        u"set /a waited=0"_s,
        u":wait"_s,
        // tasklist prints the id between blanks in its table; any other answer (none left, or
        // its localised "no tasks" notice) means the launcher has gone.
        u"tasklist /nh /fi \"PID eq %1\" 2>nul | find \" %1 \" >nul || goto install"_s.arg(pid),
        u"if %waited% geq %1 goto install"_s.arg(exitWaitSeconds),
        u"set /a waited+=1"_s,
        u"ping -n 2 127.0.0.1 >nul"_s,
        u"goto wait"_s,
        u":install"_s,
        u"start /wait \"\" \"%1\" /S"_s.arg(scriptPath(installerPath)),
        u"start \"\" \"%1\""_s.arg(scriptPath(launcherPath)),
    };
    return (lines.join(u"\r\n"_s) + u"\r\n"_s).toUtf8();
}
