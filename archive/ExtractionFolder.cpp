/*
 * Maps entry names to paths under one root and writes each file through a temporary neighbour.
 * targetOf only computes a path; write secures the folders through ensureFolder, then renames the
 * finished part file into place. Folders that passed the check are remembered, so each is examined
 * once per instance.
 */
#include "archive/ExtractionFolder.h"

#include "core/FileTree.h"
#include "core/PartFiles.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

ExtractionFolder::ExtractionFolder(const QString &destination)
    : m_root(QDir::cleanPath(QDir(destination).absolutePath()))
{
    // A failure is not reported here; only successes are remembered, so write tries the root
    // again.
    ensureFolder(m_root);
}

std::optional<QString> ExtractionFolder::targetOf(const QString &entryName) const
{
    if (entryName.endsWith(u'/'))
        return std::nullopt;
    // cleanPath resolves "..": under /out, "a/../b" becomes /out/b, while "../x" becomes /x and is
    // refused below.
    const QString target = QDir::cleanPath(m_root + u'/' + entryName);
    // The closing slash keeps /out2/x from counting as inside /out.
    const QString inside = m_root.endsWith(u'/') ? m_root : m_root + u'/';
    if (!target.startsWith(inside))
        return std::nullopt;
    return target;
}

bool ExtractionFolder::write(const QString &target, QByteArrayView content)
{
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = target.left(std::max<qsizetype>(slash, 1));
    if (!ensureFolder(folder))
        return false;

    // A fresh name that nothing can be at: NewOnly refuses whatever exists there, a link too.
    QFile part;
    for (int tries = 0; tries < 4 && !part.isOpen(); ++tries) {
        part.setFileName(PartFiles::pathBeside(target));
        part.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    }
    if (!part.isOpen())
        return false;
    const bool written = part.write(content.data(), content.size()) == content.size();
    part.close();
    // Checked after close, which can itself report an error, and renamed only when closed because
    // Windows may refuse to move an open file.
    if (written && part.error() == QFileDevice::NoError
        && Platform::replaceFile(part.fileName(), target))
        return true;
    part.remove();
    return false;
}

bool ExtractionFolder::ensureFolder(const QString &folder)
{
    if (m_knownFolders.contains(folder))
        return true;
    if (folder == m_root) {
        if (!QDir().mkpath(m_root))
            return false;
        m_knownFolders.insert(folder);
        return true;
    }
    const qsizetype slash = folder.lastIndexOf(u'/');
    // Works from the root down: for /out/a/b it secures /out/a first, so mkdir runs only under a
    // checked parent.
    if (slash < m_root.size() || !ensureFolder(folder.left(slash)))
        return false;
    // mkdir may lose a race against another extraction: what is there then decides.
    QDir().mkdir(folder);
    const QFileInfo info(folder);
    if (FileTree::isLink(info) || !info.isDir())
        return false;
    m_knownFolders.insert(folder);
    return true;
}
