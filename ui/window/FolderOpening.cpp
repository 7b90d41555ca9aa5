#include "ui/window/FolderOpening.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

void openFolder(const QString &path)
{
    QDir().mkpath(path);
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
