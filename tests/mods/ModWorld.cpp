/*
 * Lays out files for a test and reads them back in a form that can be compared. Files are written
 * through put(), which setMod() uses too; listing() finds them again, and backupListing() and
 * snapshot() build on it. A file that can't be written or read stops the test program at once.
 */
#include "ModWorld.h"

#include "mods/ModPrepResult.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

QByteArray realModJson(const QString &name, const QString &version)
{
    QFile file(QStringLiteral(HALVORAN_REAL_FIXTURES) + u"/fabric-mod-json/"_s + name
               + u"-fabric.mod.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(file.fileName()));
    return file.readAll().replace("${version}", version.toUtf8());
}

QString ModWorld::put(const QString &folder, const QString &relative, const QByteArray &bytes) const
{
    const QString target = QDir(folder).filePath(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(target));
    return target;
}

ModsManifest::Mod ModWorld::setMod(const QString &id, const QString &file,
                                   const QByteArray &jar) const
{
    ModsManifest::Mod mod;
    mod.id = id;
    mod.role = u"dependency"_s;
    mod.file = file;
    mod.forceExact = false;
    // The file is written first, because the digest is taken from what is on disk.
    mod.sha256 = fileSha256(put(setModsDir(), file, jar));
    mod.size = jar.size();
    return mod;
}

QStringList ModWorld::listing(const QString &folder)
{
    QStringList files;
    // Hidden files count too, such as a record whose name starts with a dot.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, so comparisons need the sort.
    files.sort();
    return files;
}

QStringList ModWorld::backupListing() const
{
    // "20250102-030405/a.jar" becomes "<stamp>/a.jar"; only a leading folder matches, and the
    // order stays that of the real stamps.
    static const QRegularExpression stamp(u"^\\d{8}-\\d{6}/"_s);
    QStringList files = listing(removedDir());
    for (QString &file : files)
        file.replace(stamp, u"<stamp>/"_s);
    return files;
}

QMap<QString, QByteArray> ModWorld::snapshot() const
{
    QMap<QString, QByteArray> files;
    for (const QString &relative : listing(m_root.path())) {
        if (relative.startsWith("set/"_L1))
            continue;
        QFile file(path(relative));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(file.fileName()));
        files.insert(relative, file.readAll());
    }
    return files;
}
