/*
 * Switches a file by renaming it, once it has ruled out a file already in the wanted state, a
 * folder and a taken target name. Those refusals go through fail(), which fills error only if the
 * caller gave one.
 */
#include "content/ContentSwitch.h"

#include "content/ContentFileNames.h"
#include "core/FileTree.h"
#include "platform/Platform.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("ContentSwitch", source);
}

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool switchContentFile(const QString &path, bool on, QString *error)
{
    const bool isOff = path.endsWith(disabledSuffix);
    // Refuses "a.jar" with on true, for example. Past this check a path to be switched on is sure
    // to end in the suffix, so chopped() below cuts nothing else.
    if (on == !isOff)
        return fail(error, on ? text("it is already enabled") : text("it is already disabled"));
    if (QFileInfo(path).isDir())
        return fail(error, text("it is a folder"));
    const QString target = on ? path.chopped(disabledSuffix.size()) : path + disabledSuffix;
    // The move refuses a taken name too, but this says which.
    if (FileTree::entryExists(target))
        return fail(error, text("%1 is already there").arg(QFileInfo(target).fileName()));
    return Platform::moveEntry(path, target, error);
}
