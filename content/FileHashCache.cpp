/*
 * Keeps SHA-1s under keys that describe a file's state, so a changed file simply misses its old
 * entry. One round is missing() on a scan's entries, hashFiles() on the resulting jobs, then
 * store() with what came back. hashFiles() uses no member, which is what lets it run beside the
 * GUI thread.
 */
#include "content/FileHashCache.h"

#include "net/FileHash.h"

#include <QSet>

using namespace Qt::StringLiterals;

QString FileHashCache::keyFor(const ContentEntry &entry)
{
    return entry.path + u'|' + QString::number(entry.modifiedMs) + u'|'
           + QString::number(entry.size);
}

QString FileHashCache::known(const ContentEntry &entry) const
{
    return known(keyFor(entry));
}

QString FileHashCache::known(const QString &key) const
{
    return m_hashes.value(key);
}

QList<FileHashCache::Job> FileHashCache::missing(const ContentEntries &entries) const
{
    QList<Job> jobs;
    QSet<QString> seen;
    for (const ContentEntry &entry : entries) {
        if (entry.isFolder)
            continue;
        const QString key = keyFor(entry);
        // An empty stored hash passes this test as well, so a file that couldn't be read is
        // offered again on the next call.
        if (known(key).isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            jobs.append({key, entry.path});
        }
    }
    return jobs;
}

QHash<QString, QString> FileHashCache::hashFiles(const QList<Job> &jobs)
{
    QHash<QString, QString> hashes;
    for (const Job &job : jobs)
        hashes.insert(job.key, hashFileHex(job.path, QCryptographicHash::Sha1));
    return hashes;
}

void FileHashCache::store(const QHash<QString, QString> &hashes)
{
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        store(it.key(), it.value());
}

void FileHashCache::store(const QString &key, const QString &sha1)
{
    m_hashes.insert(key, sha1);
}
