#include "content/FileHashCache.h"

#include "net/FileHash.h"

#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

QString FileHashCache::keyFor(const QString &path, qint64 size)
{
    const qint64 modified = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    return path + u'|' + QString::number(modified) + u'|' + QString::number(size);
}

QString FileHashCache::known(const ContentEntry &entry) const
{
    return known(keyFor(entry.path, entry.size));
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
        if (!QFileInfo(entry.path).isFile())
            continue;
        const QString key = keyFor(entry.path, entry.size);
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
