/*
 * Keeps three tables in memory: the facts per hash, the update checks already asked, and the
 * versions those checks found. The last two share updateKey(), so a key that was asked but has no
 * stored version means no update is recorded.
 */
#include "content/ContentMetaCache.h"

using namespace Qt::StringLiterals;

QString ContentMetaCache::projectId(const QString &sha1) const
{
    return m_meta.value(sha1).value("project_id"_L1).toString();
}

bool ContentMetaCache::updateAsked(const QString &sha1, const Target &target) const
{
    return m_updateAsked.contains(updateKey(sha1, target));
}

void ContentMetaCache::markUpdateAsked(const QString &sha1, const Target &target)
{
    m_updateAsked.insert(updateKey(sha1, target));
}

QJsonObject ContentMetaCache::update(const QString &sha1, const Target &target) const
{
    return m_updates.value(updateKey(sha1, target));
}

void ContentMetaCache::setUpdate(const QString &sha1, const Target &target,
                                 const QJsonObject &version)
{
    m_updates.insert(updateKey(sha1, target), version);
}

QString ContentMetaCache::updateKey(const QString &sha1, const Target &target)
{
    // For game version 1.20.1 and loaders fabric and quilt the key ends in "|1.20.1|fabric,quilt";
    // the same loaders in another order make a different key.
    return sha1 + u'|' + target.gameVersion + u'|' + target.loaders.join(u',');
}
