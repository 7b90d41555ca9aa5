#include "ModPrepPass.h"

#include "ModPrepResult.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString key(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// path relative to folder when it lies below it.
std::optional<QString> relativeBelow(const QString &path, const QString &folder)
{
    const QString prefix = folder + u'/';
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size());
}

} // namespace

// Two names of one folder that differ only in letter case are one file where the file system
// ignores case; then a listing shows only one of them.
bool isSameFile(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QFileInfo left(a);
    const QFileInfo right(b);
    if (left.path() != right.path()
        || left.fileName().compare(right.fileName(), Qt::CaseInsensitive))
        return false;
    const QStringList names = left.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    return !names.contains(left.fileName()) || !names.contains(right.fileName());
}

QString removedModsDir(const QString &modsDir)
{
    return modsDir + u"/../.halvoran-removed-mods"_s;
}

ModPrepPass::ModPrepPass(const QString &modsDir, const QDateTime &start)
    : m_modsDir(key(modsDir))
    , m_managedDir(key(managedModsDir(modsDir)))
    , m_removedRoot(key(removedModsDir(modsDir)))
    , m_backupDir(m_removedRoot + u'/' + start.toString(u"yyyyMMdd-HHmmss"_s))
{
}

FabricModInfo ModPrepPass::modInfo(const QString &jarPath)
{
    Facts &facts = m_facts[key(jarPath)];
    if (!facts.info) {
        facts.info.emplace();
        FabricModInfo::readFromJar(jarPath, *facts.info);
    }
    return *facts.info;
}

QString ModPrepPass::sha256(const QString &path)
{
    Facts &facts = m_facts[key(path)];
    if (!facts.sha256)
        facts.sha256 = fileSha256(path);
    return *facts.sha256;
}

bool ModPrepPass::move(const QString &from, const QString &to)
{
    // QFile::rename refuses an existing target, and when renaming fails it copies and deletes,
    // removing the copy again if the source cannot go.
    if (!QFile::rename(from, to))
        return false;
    m_facts.insert(key(to), m_facts.take(key(from)));
    return true;
}

bool ModPrepPass::copy(const QString &from, const QString &to)
{
    if (!QFile::copy(from, to))
        return false;
    m_facts.insert(key(to), m_facts.value(key(from)));
    return true;
}

bool ModPrepPass::remove(const QString &path)
{
    if (!QFile::remove(path))
        return false;
    m_facts.remove(key(path));
    return true;
}

bool ModPrepPass::removeDuplicate(const QString &duplicate, const QString &original)
{
    if (isSameFile(key(duplicate), key(original)))
        return false;
    const QString digest = sha256(duplicate);
    return !digest.isEmpty() && digest == sha256(original) && remove(duplicate);
}

bool ModPrepPass::backUp(const QString &path, QString *backupPath)
{
    const QString base = backupPathFor(key(path));
    QString target = base;
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = base + u".%1"_s.arg(n);
    if (!QDir().mkpath(QFileInfo(target).path()) || !move(path, target))
        return false;
    if (backupPath)
        *backupPath = target;
    return true;
}

QString ModPrepPass::backupPathFor(const QString &key) const
{
    if (const auto inMods = relativeBelow(key, m_modsDir))
        return m_backupDir + u'/' + *inMods;
    if (const auto inManaged = relativeBelow(key, m_managedDir))
        return m_backupDir + u"/.halvoran-managed/"_s + *inManaged;
    return m_backupDir + u'/' + QFileInfo(key).fileName();
}
