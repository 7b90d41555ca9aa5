/*
 * Moves content into a stamped folder of the instance's trash, and back out again. moveIn()
 * creates the folder, refuses a taken name, moves the entry and reports its new path, which is the
 * form moveBack() takes. The clock is asked on each call, so files share a folder only while their
 * stamps are equal.
 */
#include "content/ContentTrash.h"

#include "core/FileTree.h"
#include "core/InstanceEdits.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ContentTrash::ContentTrash(QString gameDir, Clock clock)
    : m_gameDir(std::move(gameDir))
    , m_clock(std::move(clock))
{
}

QString ContentTrash::stampFolder() const
{
    return trashFolder(m_gameDir) + u'/' + trashStamp(m_clock());
}

bool ContentTrash::moveIn(const QString &path, QString *movedTo, QString *error,
                          const Platform::StopAsked &stopAsked) const
{
    // Asked once and kept: a second call could return a later stamp, and target would then lie in
    // a folder that was not created.
    const QString folder = stampFolder();
    const QString target = folder + u'/' + QFileInfo(path).fileName();
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!QDir().mkpath(folder))
        return fail(tr("the trash folder can't be created"));
    // Two files of the same name under one stamp, such as a pack from two worlds, meet here, and
    // the second is refused.
    if (FileTree::entryExists(target))
        return fail(tr("%1 is already there").arg(QDir(m_gameDir).relativeFilePath(target)));
    if (!Platform::moveEntry(path, target, error, stopAsked))
        return false;
    // Set only after the move succeeded; on failure the caller's string is left untouched.
    if (movedTo)
        *movedTo = target;
    return true;
}

bool ContentTrash::moveBack(const QString &trashed, const QString &original, QString *error)
{
    QString reason;
    if (Platform::moveEntry(trashed, original, &reason))
        return true;
    if (error)
        *error = tr("%1 couldn't be put back (%2); it stays in %3")
                     .arg(QFileInfo(original).fileName(), reason,
                          QDir::toNativeSeparators(QFileInfo(trashed).path()));
    return false;
}

QString trashFolder(const QString &gameDir)
{
    return gameDir + u"/.halvoran-trash"_s;
}

QString trashStamp(const QDateTime &at)
{
    return backupStamp(at);
}
