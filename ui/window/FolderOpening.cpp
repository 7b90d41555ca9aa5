/*
 * Hands a folder or the maker's site to the platform's URL opener, after preparing the address.
 */
#include "ui/window/FolderOpening.h"

#include "core/BuiltinSettings.h"
#include "platform/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

using namespace Qt::StringLiterals;

void openFolder(const QString &path)
{
    if (path.isEmpty())
        return;
    QDir().mkpath(path);
    if (QFileInfo(path).isDir())
        Platform::openUrl(QUrl::fromLocalFile(path));
}

void openMakerWebSite()
{
    QUrl site(BuiltinSettings::makerWebSite());
    // Replaces whatever path the configured address carries.
    site.setPath(u"/"_s);
    Platform::openUrl(site);
}
