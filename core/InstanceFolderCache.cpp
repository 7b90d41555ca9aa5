#include "core/InstanceFolderCache.h"

#include "core/JsonFile.h"
#include "core/LegacyFolder.h"

#include "platform/Platform.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <system_error>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Timestamps may move in steps of a clock tick or, on some file systems, of two seconds.
constexpr qint64 settleNs = 3'000'000'000;
// Enough for every folder of a large data folder and of the previous launcher's folder.
constexpr qsizetype maxFolders = 8192;
// A thread is worth starting for this many folders, up to this many threads.
constexpr qsizetype foldersPerThread = 64;
constexpr qsizetype maxThreads = 4;

// The folder itself changes when an entry is added, removed or replaced by a rename, which is
// how the store writes; the files change when they are written in place.
using Stamps = std::array<Platform::FileStamp, 4>;

Stamps stampsOf(const QString &folder)
{
    const QString prefix = folder + u'/';
    return {Platform::fileStamp(folder), Platform::fileStamp(prefix + Instances::markerFileName),
            Platform::fileStamp(prefix + Instances::configFileName),
            Platform::fileStamp(prefix + Instances::packFileName)};
}

bool settled(const Stamps &stamps, qint64 nowNs)
{
    return std::all_of(stamps.cbegin(), stamps.cend(), [nowNs](const Platform::FileStamp &stamp) {
        return !stamp.exists || stamp.modifiedNs + settleNs < nowNs;
    });
}

struct Entry {
    Stamps stamps;
    InstanceFolderCache::Folder folder;
};

QMutex mutex;
QHash<QString, Entry> entries;

InstanceFolderCache::Folder readFromDisk(const QString &folder)
{
    InstanceFolderCache::Folder read;
    read.marker = readJsonFile(folder + u'/' + Instances::markerFileName);
    read.gameDir = LegacyImport::gameFolderOf(folder);
    Instances::readFolder(folder, read.record);
    return read;
}

} // namespace

namespace InstanceFolderCache {

Folder read(const QString &folder)
{
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    const Stamps stamps = stampsOf(folder);
    {
        const QMutexLocker locker(&mutex);
        const auto found = entries.constFind(folder);
        if (found != entries.cend() && found->stamps == stamps)
            return found->folder;
    }
    Folder read = readFromDisk(folder);
    // A folder changed while it was read is read again next time.
    if (settled(stamps, nowNs) && stampsOf(folder) == stamps) {
        const QMutexLocker locker(&mutex);
        if (entries.size() >= maxFolders)
            entries.clear();
        entries.insert(folder, {stamps, read});
    }
    return read;
}

QList<Folder> readAll(const QStringList &folders)
{
    QList<Folder> read(folders.size());
    Folder *const out = read.data();
    std::atomic<qsizetype> next = 0;
    const auto work = [&] {
        for (qsizetype i = next++; i < folders.size(); i = next++)
            out[i] = InstanceFolderCache::read(folders[i]);
    };
    const qsizetype threads = std::clamp(folders.size() / foldersPerThread, qsizetype(1), maxThreads);
    std::vector<std::future<void>> helpers;
    for (qsizetype i = 1; i < threads; ++i) {
        try {
            helpers.push_back(std::async(std::launch::async, work));
        } catch (const std::system_error &) {
            break; // the threads that did start share the rest
        }
    }
    work();
    for (const std::future<void> &helper : helpers)
        helper.wait();
    return read;
}

} // namespace InstanceFolderCache
