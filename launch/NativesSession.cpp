#include "launch/NativesSession.h"

#include "core/FileTree.h"
#include "core/Paths.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString sessionMarker = u".sess"_s;

// The process id a session folder's tag starts with, or 0 when the tag holds none.
qint64 sessionOwner(const QString &folderName)
{
    const QString tag =
        folderName.mid(folderName.lastIndexOf(sessionMarker) + sessionMarker.size());
    bool ok = false;
    const qint64 owner = tag.section(u'-', 0, 0).toLongLong(&ok);
    return ok ? owner : 0;
}

} // namespace

QString sessionNativesPath(const QString &versionId, const QString &sessionTag)
{
    return Paths::nativesDir() + u'/' + versionId + sessionMarker + sessionTag;
}

void removeStaleSessionFolders(const QString &nativesDir)
{
    const QDir natives(nativesDir);
    for (const QString &name : natives.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!name.contains(sessionMarker))
            continue;
        // Our own id on a folder means an earlier process that had it: we have run nothing yet.
        const qint64 owner = sessionOwner(name);
        if (owner != QCoreApplication::applicationPid() && Platform::isProcessRunning(owner))
            continue;
        FileTree::removeTree(natives.filePath(name));
    }
}

void copyDirectoryRecursively(const QString &source, const QString &destination)
{
    QDir().mkpath(destination);
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString target = destination + u'/' + entry.fileName();
        if (entry.isDir())
            copyDirectoryRecursively(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}
