#include "game/NativesUnpacking.h"

#include "archive/ZipReader.h"
#include "core/FileTree.h"
#include "core/JsonFile.h"
#include "core/PartFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// What identifies the jars as they are now: a replaced jar has another size or time.
QJsonArray jarStates(const QStringList &jars)
{
    QJsonArray states;
    for (const QString &jar : jars) {
        const QFileInfo info(jar);
        if (!info.isFile())
            continue;
        states.append(QJsonObject{{"path"_L1, jar},
                                  {"size"_L1, info.size()},
                                  {"modified"_L1, info.lastModified().toMSecsSinceEpoch()}});
    }
    return states;
}

// Every file below folder, relative path to size.
QJsonObject filesIn(const QString &folder)
{
    QJsonObject files;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info = it.nextFileInfo();
        files.insert(root.relativeFilePath(info.filePath()), info.size());
    }
    return files;
}

bool filesStillThere(const QString &folder, const QJsonObject &files)
{
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QFileInfo info(folder + u'/' + it.key());
        if (!info.isFile() || info.size() != it.value().toInteger(-1))
            return false;
    }
    return true;
}

} // namespace

QString unpackNatives(const QStringList &jars, const QString &folder)
{
    // Beside the folder, not in it: the folder is the game's library path.
    const QString recordPath = folder + u".unpacked.json"_s;
    // The folder is the game's library path: a kill mid-unpacking must not leave files there.
    PartFiles::removeAbandoned(folder, PartFiles::Reach::subfolders);
    const QJsonArray jarsNow = jarStates(jars);
    const std::optional<QJsonObject> record = readJsonFile(recordPath);
    if (record && record->value("jars"_L1).toArray() == jarsNow
        && filesStillThere(folder, record->value("files"_L1).toObject()))
        return {};

    // Gone first, so that an unpacking cut short is never taken for a finished one.
    QFile::remove(recordPath);
    QString failed;
    for (const QString &jar : jars) {
        if (QFileInfo::exists(jar) && !extractZip(jar, folder) && failed.isEmpty())
            failed = jar;
    }
    FileTree::removeTree(folder + u"/META-INF"_s);
    if (failed.isEmpty())
        writeJsonFile(recordPath, QJsonObject{{"jars"_L1, jarsNow}, {"files"_L1, filesIn(folder)}});
    return failed;
}
