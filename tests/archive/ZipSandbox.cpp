/*
 * Backs the archive tests with repeatable sample bytes and with files in a temporary folder. An
 * archive goes through keepForFuzzing() before it is written to its fixed path, and tests then
 * inspect the outcome with files() and read(). A failed archive or seed write aborts the run
 * through qFatal(), while writeFile() reports failure to its caller.
 */
#include "ZipSandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QByteArray sampleBytes(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // 7 is odd, so i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern by one
    // every 251 bytes. With seed 0, byte 251 is (1757 + 1) % 256 = 222.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251 + seed) % 256);
    return bytes;
}

void ZipSandbox::keepForFuzzing(const QByteArray &archive)
{
    const QString folder = qEnvironmentVariable("HALVORAN_FUZZ_CORPUS_DIR");
    if (folder.isEmpty() || archive.size() > 64 * 1024)
        return;
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(archive, QCryptographicHash::Sha1).toHex());
    QDir().mkpath(folder);
    QFile file(folder + u'/' + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        qFatal("cannot write a fuzz seed");
}

QString ZipSandbox::writeArchive(const QByteArray &archive) const
{
    keepForFuzzing(archive);
    QFile file(archivePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(archive) != archive.size())
        qFatal("cannot write the test archive");
    return archivePath();
}

bool ZipSandbox::writeFile(const QString &relative, const QByteArray &content) const
{
    QDir().mkpath(QFileInfo(m_dir.filePath(relative)).absolutePath());
    QFile file(m_dir.filePath(relative));
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

QStringList ZipSandbox::files() const
{
    QStringList found;
    QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found.append(QDir(m_dir.path()).relativeFilePath(it.next()));
    found.sort();
    return found;
}

QByteArray ZipSandbox::read(const QString &relative) const
{
    // A file that cannot be opened gives the same empty result as an empty one.
    QFile file(m_dir.filePath(relative));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
