#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the archive tests share: sample content, and a private folder holding the archive at its
// top and the extraction folder two levels down, so that a write escaping the destination lands
// where files() sees it.

// Bytes that compress well but not to nothing, like a native library.
QByteArray sampleBytes(qsizetype size, char seed = 0);

class ZipSandbox
{
public:
    QString archivePath() const { return m_dir.filePath(QStringLiteral("archive.zip")); }
    QString destination() const { return m_dir.filePath(QStringLiteral("a/b/dest")); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

    // Writes the archive at archivePath(); with HALVORAN_FUZZ_CORPUS_DIR set, small archives are
    // kept there too as seeds for the fuzz target, named by content like the fuzzer names its
    // own.
    QString writeArchive(const QByteArray &archive) const;

    // Writes a file below the sandbox, creating its folder.
    bool writeFile(const QString &relative, const QByteArray &content) const;

    // Every file below the sandbox, relative to it, sorted.
    QStringList files() const;

    QByteArray read(const QString &relative) const;

    // For archives the test made in another way.
    static void keepForFuzzing(const QByteArray &archive);

private:
    QTemporaryDir m_dir;
};
