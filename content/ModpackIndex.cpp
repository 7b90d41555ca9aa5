/*
 * Turns a pack's index into versions to check and files to fetch. parse() refuses nothing itself:
 * it records what it found, and the caller asks isFabricPack() and exceededLimit() before using
 * jobs(). Missing or wrongly typed values read as empty text, empty lists or zero. jobs() filters
 * the entries for one game folder first and settles duplicates afterwards.
 */
#include "content/ModpackIndex.h"

#include "content/PackPaths.h"

#include <QDir>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The whole path is measured before it is split, so the split works on at most 1024 units. A
// single name of 300 units passes the first bound and fails the second, which is 255.
ModpackIndex::Limit limitPassedBy(const QJsonArray &files)
{
    if (files.size() > ModpackIndex::maxFiles)
        return ModpackIndex::Limit::FileCount;
    for (const QJsonValue &file : files) {
        const QString path = file.toObject().value("path"_L1).toString();
        if (path.size() > ModpackIndex::maxPathLength)
            return ModpackIndex::Limit::PathLength;
        for (const QStringView segment : QStringView(path).split(u'/'))
            if (segment.size() > ModpackIndex::maxNameLength)
                return ModpackIndex::Limit::PathLength;
    }
    return ModpackIndex::Limit::None;
}

} // namespace

ModpackIndex ModpackIndex::parse(const QByteArray &json)
{
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject dependencies = root.value("dependencies"_L1).toObject();
    ModpackIndex index;
    index.m_gameVersion = dependencies.value("minecraft"_L1).toString();
    index.m_loaderVersion = dependencies.value("fabric-loader"_L1).toString();
    const QStringList keys = dependencies.keys();
    index.m_otherDependency = std::any_of(keys.cbegin(), keys.cend(), [](const QString &key) {
        return key != "minecraft"_L1 && key != "fabric-loader"_L1;
    });
    index.m_files = root.value("files"_L1).toArray();
    index.m_exceededLimit = limitPassedBy(index.m_files);
    return index;
}

bool ModpackIndex::isFabricPack() const
{
    return !m_gameVersion.isEmpty() && !m_loaderVersion.isEmpty() && !m_otherDependency;
}

QList<ModpackIndex::Job> ModpackIndex::jobs(const QString &gameDir) const
{
    const QString root = QDir::cleanPath(gameDir) + u'/';
    QList<Job> jobs;
    // Read top to bottom, the last entry for a file wins and keeps its own place in the order.
    // Paths are compared as Windows compares names, where both would be one file.
    QHash<QString, qsizetype> jobOfPath;
    for (const QJsonValue &value : m_files) {
        const QJsonObject file = value.toObject();
        if (file.value("env"_L1).toObject().value("client"_L1).toString() == "unsupported"_L1)
            continue;
        const QString relative = file.value("path"_L1).toString();
        if (!PackPaths::isSafe(relative))
            continue;
        const QString path = QDir::cleanPath(root + relative);
        // Tested on the cleaned path, where ".." steps are already resolved. The slash at the end
        // of root makes whole folder names count: with root "/g/", "/g2/a.jar" is left out.
        if (!path.startsWith(root))
            continue;
        QUrl url;
        for (const QJsonValue &download : file.value("downloads"_L1).toArray()) {
            // StrictMode leaves a malformed address invalid where the default mode would try to
            // repair it.
            const QUrl candidate(download.toString(), QUrl::StrictMode);
            if (PackPaths::isAllowedFileUrl(candidate)) {
                url = candidate;
                break;
            }
        }
        if (url.isEmpty())
            continue;
        // The earlier job is only blanked, because removing it would shift the positions held in
        // jobOfPath. From mods/a.jar, mods/b.jar and Mods/A.jar, job 0 is blanked and the result
        // is b, then A. An entry skipped above doesn't get here, so it can't displace a usable
        // one.
        if (const auto earlier = jobOfPath.constFind(path.toUpper()); earlier != jobOfPath.cend())
            jobs[*earlier].path.clear();
        jobOfPath.insert(path.toUpper(), jobs.size());
        jobs.append({.path = path,
                     .url = url,
                     .sha1 = file.value("hashes"_L1).toObject().value("sha1"_L1).toString(),
                     .size = file.value("fileSize"_L1).toInteger()});
    }
    jobs.removeIf([](const Job &job) { return job.path.isEmpty(); });
    return jobs;
}
