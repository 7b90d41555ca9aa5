/*
 * Locates the previous launcher's folder and picks out its instances. A folder counts as an
 * instance once gameFolderOf finds a game folder in it and both resolve to the right place;
 * instanceFolders applies that test, and findMainInstance chooses from its result with the help of
 * the old cfg files. The name tests at the end tell a copy which entries to leave out.
 */
#include "core/LegacyFolder.h"

#include "core/CfgFile.h"
#include "core/FileTree.h"
#include "core/Paths.h"
#include "core/PortableNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace LegacyImport {

QString defaultSourceDir()
{
    const QString candidate = Paths::appDataBase() + u"/HalvoranClient"_s;
    if (QFileInfo(candidate).isDir())
        return candidate;
    const QString programDir = QCoreApplication::applicationDirPath();
    if (!programDir.isEmpty() && QFileInfo::exists(programDir + u"/portable.txt"_s)
        && QFileInfo(programDir + u"/instances"_s).isDir())
        return programDir;
    // Neither place qualified, so the caller gets a path that may not exist, never an empty one.
    return candidate;
}

QString gameFolderOf(const QString &instanceFolder)
{
    for (const QString &name : {u"minecraft"_s, u".minecraft"_s}) {
        const QString candidate = instanceFolder + u'/' + name;
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return {};
}

QStringList instanceFolders(const QString &legacyDir, bool withDotNames)
{
    const QString instancesDir = legacyDir + u"/instances"_s;
    // Resolved because the entries below are compared by canonical path: if legacyDir is itself a
    // link, its raw path would not match them.
    const QString root = QFileInfo(legacyDir).canonicalFilePath();
    QStringList names;
    for (const QString &name :
         QDir(instancesDir)
             .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        if (!withDotNames && name.startsWith(u'.'))
            continue;
        const QString folder = instancesDir + u'/' + name;
        const QString gameFolder = gameFolderOf(folder);
        if (gameFolder.isEmpty())
            continue;
        // A linked instance or game folder may lead anywhere; only the old folder is read.
        const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
        // The game folder is held against its own instance, not the root: a "minecraft" in A that
        // links to B's lies inside the root but still rules A out.
        if (FileTree::isWithin(canonicalFolder, root)
            && FileTree::isWithin(QFileInfo(gameFolder).canonicalFilePath(), canonicalFolder))
            names.append(name);
    }
    return names;
}

QStringList listOldInstances(const QString &legacyDir)
{
    return instanceFolders(legacyDir, false);
}

QString findMainInstance(const QString &legacyDir)
{
    const QStringList names = listOldInstances(legacyDir);
    if (names.isEmpty())
        return {};
    const QString selected =
        readCfgValue(legacyDir + u"/HalvoranClient.cfg"_s, u"SelectedInstance"_s);
    if (names.contains(selected))
        return selected;
    if (names.contains(u"HalvoranClient"_s))
        return u"HalvoranClient"_s;
    // Below the 0 that toLongLong gives for text that is no number, so an instance without a
    // usable time can still win. With times 0, 500, 500 the second is kept, since only a later
    // time replaces it.
    qint64 newest = -1;
    QString main;
    for (const QString &name : names) {
        const qint64 launched =
            readCfgValue(legacyDir + u"/instances/"_s + name + u"/instance.cfg"_s,
                         u"lastLaunchTime"_s)
                .toLongLong();
        if (launched > newest) {
            newest = launched;
            main = name;
        }
    }
    return main;
}

QString instanceName(const QString &oldInstancesDir, const QString &folderName)
{
    const QString name =
        readCfgValue(oldInstancesDir + u'/' + folderName + u"/instance.cfg"_s, u"name"_s);
    // The fallback is chosen before characters are removed, so a name made only of forbidden ones
    // comes out empty.
    return PortableNames::withoutForbiddenCharacters(name.isEmpty() ? folderName : name);
}

bool isManagedJar(const QString &fileName)
{
    // Anchored at both ends: "Fabric-API-1.jar.disabled" matches, "my-fabric-api-1.jar" does not.
    static const QRegularExpression managed(
        uR"(^(halvoran-client-.*|halvoran-.*|fabric-api-.*)\.jar(\.disabled)?$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return managed.match(fileName).hasMatch();
}

bool isDesktopLeftover(const QString &name)
{
    return name == ".DS_Store"_L1 || name == "Thumbs.db"_L1;
}

bool isLeftAloneAtTopLevel(const QString &name)
{
    // Matched whole and case-sensitively. "saves" is listed because copyWorlds handles worlds,
    // renaming one whose name is taken.
    static const QSet<QString> names{u"logs"_s,
                                     u"crash-reports"_s,
                                     u".mixin.out"_s,
                                     u".fabric"_s,
                                     u"natives"_s,
                                     u"debug"_s,
                                     u".halvoran-removed-mods"_s,
                                     u".halvoran-managed"_s,
                                     u"debug-profile.json"_s,
                                     u"saves"_s};
    if (name.startsWith("hs_err_pid"_L1) && name.endsWith(".log"_L1))
        return true; // a crash log of the Java runtime
    return names.contains(name);
}

} // namespace LegacyImport
