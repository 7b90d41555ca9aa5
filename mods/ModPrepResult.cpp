#include "mods/ModPrepResult.h"

#include "net/FileHash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

void ModPrepResult::fail(const QString &message)
{
    log.append(message);
    if (ok) {
        ok = false;
        error = message;
    }
}

bool ModPrepResult::merge(const ModPrepResult &step)
{
    log.append(step.log);
    if (!step.ok && ok) {
        ok = false;
        error = step.error;
    }
    return step.ok;
}

QString managedModsDir(const QString &modsDir)
{
    return QDir::cleanPath(modsDir + u"/../../.halvoran-managed/mods"_s);
}

QStringList managedModJars(const QString &modsDir)
{
    const QDir managed(managedModsDir(modsDir));
    if (!managed.exists())
        return {};
    QStringList names = managed.entryList({u"*.jar"_s}, QDir::Files);
    names.removeIf([](const QString &name) { return name.startsWith("._"_L1); });
    std::sort(names.begin(), names.end()); // case-sensitive: "B.JAR" before "a.jar"
    QStringList jars;
    for (const QString &name : std::as_const(names))
        jars.append(managed.absoluteFilePath(name));
    return jars;
}

bool isModJarName(const QString &name)
{
    return !name.startsWith("._"_L1)
           && (name.endsWith(".jar"_L1, Qt::CaseInsensitive)
               || name.endsWith(".jar.disabled"_L1, Qt::CaseInsensitive));
}

QString absoluteCleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString linkRefusal(const QString &path)
{
    return u"%1 is a link, which Halvoran doesn't write or move anything through"_s.arg(
        QDir::toNativeSeparators(path));
}

bool ensureFolder(const QString &folder, ModPrepResult &result)
{
    if (QDir().mkpath(folder))
        return true;
    result.fail(u"Couldn't create folder %1"_s.arg(folder));
    return false;
}

bool sameFileContents(const QString &a, const QString &b)
{
    QFile left(a);
    QFile right(b);
    if (!left.open(QIODevice::ReadOnly | QIODevice::Unbuffered)
        || !right.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || left.size() != right.size())
        return false;
    // One pair of buffers per thread for every comparison, small enough to stay in the cache:
    // large buffers taken fresh on each call went back to the system when freed, and the page
    // faults of taking them again cost several times the comparison itself. The files are read
    // rather than mapped, since a player's file that shrinks while mapped would crash the
    // launcher.
    constexpr qint64 chunk = 64 * 1024;
    thread_local const std::unique_ptr<char[]> buffers(new char[2 * chunk]);
    char *const leftBytes = buffers.get();
    char *const rightBytes = leftBytes + chunk;
    for (;;) {
        const qint64 read = left.read(leftBytes, chunk);
        if (read < 0 || right.read(rightBytes, chunk) != read
            || std::memcmp(leftBytes, rightBytes, size_t(read)) != 0)
            return false;
        if (read == 0)
            return true;
    }
}

QString fileSha256(const QString &path)
{
    return hashFileHex(path, QCryptographicHash::Sha256);
}
