#pragma once

#include "content/ContentEntry.h"

#include <QHash>
#include <QList>
#include <QString>

// The SHA-1 of content files, keyed by path, modification time and size, so an unchanged file is
// read once per run of the launcher and a changed or renamed one again. Kept in memory only.
// The cache itself belongs to the GUI thread; hashFiles() is the part that runs on a worker.
class FileHashCache
{
public:
    struct Job {
        QString key;
        QString path;
    };

    // "<path>|<modification time in ms since the epoch>|<size>", from what the scan saw.
    static QString keyFor(const ContentEntry &entry);

    // The hash known for the entry: 40 lower-case hex digits, or empty (a folder, not read yet,
    // or unreadable).
    QString known(const ContentEntry &entry) const;
    QString known(const QString &key) const;

    // Every hash known, by key, for a scan on a worker to start from.
    QHash<QString, QString> snapshot() const { return m_hashes; }

    // Files among entries whose hash is not known, each once.
    QList<Job> missing(const ContentEntries &entries) const;

    // Reads and hashes every job's file; an unreadable one maps to an empty text. Any thread.
    static QHash<QString, QString> hashFiles(const QList<Job> &jobs);

    // Takes hashes in; an empty one is kept too and simply counts as unknown.
    void store(const QHash<QString, QString> &hashes);
    void store(const QString &key, const QString &sha1);

private:
    QHash<QString, QString> m_hashes;
};
