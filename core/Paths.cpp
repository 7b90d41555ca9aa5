/*
 * Builds the launcher's paths on one shared string, dataFolder, which is empty until setDataDir()
 * fills it; that call has to come first, or the paths built on it would start at "/". Folder
 * getters create their folder on each request, while dataFile() and gameDownloadDirs() only put
 * names together.
 */
#include "core/Paths.h"

#include "core/EnvironmentVariables.h"
#include "core/FileTree.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString dataFolder;

// Shared by the getters and gameDownloadDirs(), so both name the same folders.
const QString librariesName = u"libraries"_s;
const QString assetsName = u"assets"_s;
const QString versionsName = u"versions"_s;
const QString runtimeName = u"runtime"_s;

QString dataSubDir(const QString &name)
{
    return Paths::ensureDir(dataFolder + u'/' + name);
}

} // namespace

namespace Paths {

bool setDataDir(const QString &path)
{
    dataFolder =
        path.isEmpty() ? appDataBase() + u"/HalvoranLauncher"_s : FileTree::absoluteCleanPath(path);
    ensureDir(dataFolder);
    // ensureDir() drops the result of mkpath, so only this look at the disk tells whether it
    // worked.
    return QFileInfo(dataFolder).isDir();
}

QString appDataBase()
{
    const QString appData = qEnvironmentVariable(EnvironmentVariables::appData);
    if (!appData.isEmpty())
        return QDir::fromNativeSeparators(appData);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString dataDir()
{
    return dataFolder;
}

QString dataFile(const QString &name)
{
    return dataFolder + u'/' + name;
}

QString defaultGameDir()
{
    return dataSubDir(u"instances/halvoran"_s);
}

QString gameDirFor(const QString &path)
{
    // Compared as folders, not as text, so another spelling of the main instance's path still
    // returns the one string defaultGameDir() gives. The comparison creates the main folder even
    // when path names a different one.
    if (path.isEmpty() || QDir(path) == QDir(defaultGameDir()))
        return defaultGameDir();
    return ensureDir(FileTree::absoluteCleanPath(path));
}

QString librariesDir()
{
    return dataSubDir(librariesName);
}

QString assetsDir()
{
    return dataSubDir(assetsName);
}

QString versionsDir()
{
    return dataSubDir(versionsName);
}

QString runtimeDir()
{
    return dataSubDir(runtimeName);
}

QStringList gameDownloadDirs()
{
    return {dataFile(librariesName), dataFile(assetsName), dataFile(versionsName),
            dataFile(runtimeName)};
}

QString nativesDir()
{
    return dataSubDir(u"natives"_s);
}

QString logsDir()
{
    return dataSubDir(u"logs"_s);
}

QString ensureDir(const QString &path)
{
    QDir().mkpath(path);
    return path;
}

} // namespace Paths
