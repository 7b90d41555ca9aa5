/*
 * Keeps a JSON list of releases on disk and changes it by reading it whole, merging in memory and
 * writing it whole. rememberHeldRelease adds a set's jars to the entry of the same release and
 * moves that entry to the end, so the list runs from the longest unchanged to the latest changed.
 * heldReleaseJars flattens the list into one jar list. Both read under one mutex, and the writer
 * holds it until its write is done, so that no other thread's addition is lost in between.
 */
#include "mods/HeldModReleases.h"

#include "core/FileTree.h"
#include "core/JsonFile.h"
#include "mods/ModPrepResult.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QMutex>

using namespace Qt::StringLiterals;

namespace {

// A set holds a handful of jars and is updated every few weeks: 32 releases reach back months,
// and the list stays far below its read limit (about 150 bytes a jar).
constexpr qsizetype maxReleases = 32;
constexpr qsizetype maxJarsPerRelease = 64;
constexpr qint64 listMaxBytes = 1024 * 1024;

QMutex &listLock()
{
    static QMutex lock;
    return lock;
}

// Call with listLock held. A link, an oversized file or an unreadable list gives an empty array,
// not an error.
QJsonArray readReleases(const QString &dataDir)
{
    const QString path = heldReleasesPath(dataDir);
    const QFileInfo file(path);
    if (FileTree::isLink(file) || file.size() > listMaxBytes)
        return {};
    const std::optional<QJsonObject> list = readJsonFile(path);
    return list ? list->value("releases"_L1).toArray() : QJsonArray();
}

QJsonObject jarEntry(const ModsManifest::Mod &mod)
{
    // Lower case lets the whole-object comparison in rememberHeldRelease find a digest listed
    // before in other letter case.
    return {{u"id"_s, mod.id},
            {u"file"_s, mod.file},
            {u"size"_s, double(mod.size)},
            {u"sha256"_s, mod.sha256.toLower()}};
}

bool sameRelease(const QJsonObject &release, const ModsManifest &set)
{
    return release.value("epoch"_L1).toInteger() == set.epoch
           && release.value("seq"_L1).toInteger() == set.seq
           && release.value("id"_L1).toString() == set.releaseId;
}

} // namespace

QString heldReleasesPath(const QString &dataDir)
{
    return QDir(dataDir).filePath(u"halvoran/held-releases.json"_s);
}

bool rememberHeldRelease(const QString &dataDir, const ModsManifest &set, QString *error)
{
    if (dataDir.isEmpty())
        return true;
    const QMutexLocker oneWriter(&listLock());
    QJsonArray releases = readReleases(dataDir);
    // A release listed keeps its jars: two copies of one release (beside the program and
    // downloaded) may differ, and both were held.
    QJsonArray jars;
    for (qsizetype n = 0; n < releases.size(); ++n) {
        if (sameRelease(releases.at(n).toObject(), set)) {
            jars = releases.at(n)["jars"_L1].toArray();
            // Only the copy in memory loses the entry; the early return below leaves the file as
            // it was.
            releases.removeAt(n);
            break;
        }
    }
    const qsizetype listed = jars.size();
    for (const ModsManifest::Mod &mod : set.mods) {
        const QJsonObject jar = jarEntry(mod);
        if (mod.size > 0 && isSha256Hex(jar.value("sha256"_L1).toString()) && !jars.contains(jar)
            && jars.size() < maxJarsPerRelease)
            jars.append(jar);
    }
    // Jars are only ever added, so an equal count means nothing new: 3 listed and the same 3 in
    // the set stay 3, and the write is spared. A new release without a usable jar ends here too,
    // unlisted.
    if (jars.size() == listed)
        return true;
    releases.append(QJsonObject{{u"epoch"_s, set.epoch},
                                {u"seq"_s, double(set.seq)},
                                {u"id"_s, set.releaseId},
                                {u"jars"_s, jars}});
    // Trimmed after the append, so a 33rd release pushes out the first entry, never the one just
    // added.
    while (releases.size() > maxReleases)
        releases.removeFirst();
    const QString path = heldReleasesPath(dataDir);
    if (FileTree::isLink(QFileInfo(path))) {
        // Writing would replace what the link points to, which is not the launcher's.
        if (error)
            *error = linkRefusal(path);
        return false;
    }
    return FileTree::makePath(QFileInfo(path).path(), error)
           && writeJsonFile(path, QJsonObject{{u"releases"_s, releases}},
                            Platform::FileAccess::Default, error);
}

QList<ModsManifest::Mod> heldReleaseJars(const QString &dataDir)
{
    if (dataDir.isEmpty())
        return {};
    // The lock covers the file read alone; the parsing below works on this thread's own copy.
    QJsonArray releases;
    {
        const QMutexLocker noWriterMeanwhile(&listLock());
        releases = readReleases(dataDir);
    }
    QList<ModsManifest::Mod> held;
    for (const QJsonValue &release : std::as_const(releases)) {
        const QJsonArray jars = release["jars"_L1].toArray();
        for (const QJsonValue &jar : jars) {
            ModsManifest::Mod mod;
            mod.id = jar["id"_L1].toString();
            mod.file = jar["file"_L1].toString();
            mod.size = jar["size"_L1].toInteger();
            mod.sha256 = jar["sha256"_L1].toString();
            // Checked again because the file may have been altered: a missing size reads as 0 and
            // drops the jar.
            if (mod.size > 0 && isSha256Hex(mod.sha256))
                held.append(mod);
        }
    }
    return held;
}
