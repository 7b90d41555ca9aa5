/*
 * Builds launcher folders on disk for tests and reads them back in forms that are easy to compare.
 * The makers build on each other: makeLegacyFolder() and makeOwnInstance() call makeInstance(),
 * which goes through writeFile() and makeDir(). A maker that cannot write stops the whole test
 * program with qFatal(), so callers get a path and no error to check. The readers do not abort,
 * and treeHash() condenses a folder into one value to compare before and after an operation.
 */
#include "InstanceFixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace Qt::StringLiterals;

namespace InstanceFixtures {

QString writeFile(const QString &path, const QByteArray &content)
{
    makeDir(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the test file %s", qPrintable(path));
    return path;
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    // ReadWrite keeps the content, where WriteOnly alone would empty the file.
    if (!file.open(QIODevice::ReadWrite)
        || !file.setFileTime(time, QFileDevice::FileModificationTime))
        qFatal("cannot set the time of the test file %s", qPrintable(path));
}

void ageTree(const QString &root)
{
    namespace fs = std::filesystem;
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code error;
    const fs::path top(root.toStdU16String());
    for (auto entry = fs::recursive_directory_iterator(top, error);
         !error && entry != fs::recursive_directory_iterator(); entry.increment(error))
        fs::last_write_time(entry->path(), hourAgo, error);
    // The iterator yields what is inside the folder but not the folder itself, so that is dated
    // separately.
    if (!error)
        fs::last_write_time(top, hourAgo, error);
    if (error)
        qFatal("cannot date back the test folder %s", qPrintable(root));
}

QString makeDir(const QString &path)
{
    // mkpath() also succeeds when the folder already exists, so repeated calls are fine.
    if (!QDir().mkpath(path))
        qFatal("cannot make the test folder %s", qPrintable(path));
    return path;
}

QByteArray pack(const QString &mcVersion, const QString &loaderUid, const QString &loaderVersion)
{
    // Without a loader uid the list keeps this one entry and the loader version is ignored.
    QJsonArray components{QJsonObject{{"uid"_L1, u"net.minecraft"_s}, {"version"_L1, mcVersion}}};
    if (!loaderUid.isEmpty())
        components.append(QJsonObject{{"uid"_L1, loaderUid}, {"version"_L1, loaderVersion}});
    return QJsonDocument(QJsonObject{{"formatVersion"_L1, 1}, {"components"_L1, components}})
        .toJson();
}

QString makeInstance(const QString &parent, const QString &name, const QByteArray &cfg,
                     const QByteArray &packJson, const QString &gameFolder)
{
    const QString folder = parent + u'/' + name;
    // The game folder is made even when nothing goes into it, and the instance folder with it. An
    // empty cfg or packJson means that the file is absent, not that it is empty.
    makeDir(folder + u'/' + gameFolder);
    if (!cfg.isEmpty())
        writeFile(folder + u"/instance.cfg"_s, cfg);
    if (!packJson.isEmpty())
        writeFile(folder + u"/mmc-pack.json"_s, packJson);
    return folder;
}

QString makeOwnInstance(const QString &instancesDir, const QString &name, const QByteArray &cfg,
                        const QString &source)
{
    const QString folder = makeInstance(instancesDir, name, cfg, pack(u"1.20.1"_s));
    writeFile(folder + u"/halvoran-instance.json"_s,
              QJsonDocument(QJsonObject{{"version"_L1, 1}, {"source"_L1, source}}).toJson());
    return folder;
}

QString makeLegacyFolder(const QString &folder)
{
    // The two accounts differ in shape: the MSA one has an active mark and a refresh token, the
    // offline one has neither.
    const QJsonArray accounts{
        QJsonObject{{"type"_L1, u"MSA"_s},
                    {"active"_L1, true},
                    {"profile"_L1, QJsonObject{{"id"_L1, u"f00dfeed-0000-4000-8000-00000000abcd"_s},
                                               {"name"_L1, u"Steve"_s}}},
                    {"msa"_L1, QJsonObject{{"refresh_token"_L1, u"rt-steve"_s}}}},
        QJsonObject{{"type"_L1, u"Offline"_s},
                    {"profile"_L1, QJsonObject{{"id"_L1, u"0ff11e00"_s}, {"name"_L1, u"Alex"_s}}}}};
    writeFile(folder + u"/accounts.json"_s,
              QJsonDocument(QJsonObject{{"accounts"_L1, accounts}}).toJson());
    writeFile(folder + u"/HalvoranClient.cfg"_s, "[General]\nSelectedInstance=Main\n");

    const QString instances = folder + u"/instances"_s;
    const QString main =
        makeInstance(instances, u"Main"_s, "name=Main Pack\nMaxMemAlloc=8192\n",
                     pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.15.0"_s))
        + u"/minecraft/"_s;
    // Each file holds its instance and path, "main options.txt" here against "other options.txt"
    // below. Both instances have options.txt and saves/World1/level.dat, so the content tells a
    // test which copy it got.
    for (const char *file :
         {"options.txt", "config/sodium.json", "resourcepacks/Faithful.zip",
          "saves/World1/level.dat", "saves/Hardcore/level.dat", "saves/Hardcore/region/r.0.0.mca",
          "mods/sodium.jar", "mods/lithium.jar", "mods/halvoran-client-1.0.jar",
          "mods/fabric-api-0.90.jar.disabled", "logs/latest.log", "crash-reports/crash.txt",
          "hs_err_pid4242.log", ".fabric/remapped.jar", "natives/lwjgl.so"})
        writeFile(main + QString::fromLatin1(file), QByteArray("main ") + file);

    const QString other =
        makeInstance(instances, u"Other"_s, "name=Other: One\n") + u"/minecraft/"_s;
    for (const char *file :
         {"saves/World1/level.dat", "saves/Creative/level.dat", "resourcepacks/Pack.zip",
          "shaderpacks/Shader.zip", "screenshots/shot.png", "options.txt", "mods/other.jar"})
        writeFile(other + QString::fromLatin1(file), QByteArray("other ") + file);

    // The barest instance: no settings, no pack file, and a game folder called .minecraft.
    const QString third =
        makeInstance(instances, u"Third"_s, {}, {}, u".minecraft"_s) + u"/.minecraft/"_s;
    writeFile(third + u"screenshots/third.png"_s, "third shot");
    return folder;
}

QByteArray fileContent(const QString &path)
{
    // The "<missing>" text tells a file that cannot be opened from one that is there and empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entryNames(const QString &folder)
{
    // Without Hidden and System, dot files and broken links would be left out.
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The walk promises no order, so only sorted lists can be compared.
    files.sort();
    return files;
}

// Each entry below the folder becomes one line of relative path, mode and a part that depends on
// its type. For a regular file that part is time and content hash, so even a rewrite with the same
// bytes shows once the time differs.
QByteArray treeHash(const QString &folder)
{
    QStringList lines;
    QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        QString line = QDir(folder).relativeFilePath(entry.filePath()) + u'|';
        line += QString::number(int(entry.permissions()), 8) + u'|';
        // Links are tested first, since isDir() and isFile() answer for the target. The target's
        // path stands for the link, and the walk does not enter linked folders.
        if (entry.isSymLink()) {
            line += u"link:"_s + entry.symLinkTarget();
        } else if (entry.isDir()) {
            line += u"dir:"_s + entry.lastModified().toString(Qt::ISODateWithMs);
        } else if (!entry.isFile()) {
            // A pipe would wait for a writer; its name, mode and time say enough.
            line += u"other:"_s + entry.lastModified().toString(Qt::ISODateWithMs);
        } else {
            QFile file(entry.filePath());
            // An unreadable file is hashed as "?", so it still counts with its name, mode and
            // time.
            const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : "?";
            line += u"file:"_s + entry.lastModified().toString(Qt::ISODateWithMs) + u':'
                    + QString::fromLatin1(
                        QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
        }
        lines.append(line);
    }
    std::sort(lines.begin(), lines.end());
    return QCryptographicHash::hash(lines.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex();
}

} // namespace InstanceFixtures
