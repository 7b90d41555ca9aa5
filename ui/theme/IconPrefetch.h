#pragma once

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QWaitCondition>

#include <optional>
#include <thread>

// Reading of the icon cache's PNG copies ahead of the GUI thread during start-up. The cache
// folder lists the copies the last start read before its first frame; a new start reads them on
// a worker thread, in that order, while the window is being built, and the icon cache takes each
// image from here instead of reading the file itself. A copy the worker has read, or is reading
// (then take() waits for that one file), comes from the worker; one it has not come to yet is
// left to the caller and skipped by the worker, so no copy is read twice and nobody waits for
// the worker's queue. The image is what the file held: the icon cache still checks it and draws
// a damaged copy again. Meanwhile every copy asked for is noted, and finish() writes the notes
// as the next start's list when they differ from this one.
//
// One lives at a time, made on the GUI thread and used there (the worker is internal); current()
// is the live one.
class IconPrefetch
{
public:
    // Starts the worker on the list in cacheDir; with no usable list there is nothing to read.
    explicit IconPrefetch(const QString &cacheDir);
    // Stops the worker; without finish() the list stays as it was (a self-test, say, is no
    // start-up to learn from).
    ~IconPrefetch();
    IconPrefetch(const IconPrefetch &) = delete;
    IconPrefetch &operator=(const IconPrefetch &) = delete;

    static IconPrefetch *current();

    // The copies the worker reads, in order: the list's usable entries as paths.
    QStringList listedPaths() const;

    // The image the worker read from path, or nothing when the caller must read it. Until
    // finish(), notes path for the next start's list.
    std::optional<QImage> take(const QString &path);

    // Ends the start-up: stops the worker (after the file it is reading, if any), stops noting and
    // writes the list when it changed. Later calls do nothing.
    void finish();

    // The list's file in the cache folder: one copy's file name a line.
    static QString listPath(const QString &cacheDir);

private:
    enum class State { Waiting, Reading, Read, Taken };
    struct Entry
    {
        State state = State::Waiting;
        QImage image;
    };

    void readAhead(const QStringList &paths);
    void stopWorker();

    const QString m_cacheDir;
    QStringList m_listed; // file names, as read from the list
    QStringList m_asked;  // file names, in the order asked for
    bool m_finished = false;

    QMutex m_mutex;
    QWaitCondition m_readDone;
    QHash<QString, Entry> m_entries; // by path; guarded by m_mutex
    std::thread m_worker;
};
