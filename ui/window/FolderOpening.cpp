#include "ui/window/FolderOpening.h"

#include "platform/Platform.h"

#include <QDir>
#include <QUrl>

void openFolder(const QString &path)
{
    QDir().mkpath(path);
    Platform::openUrl(QUrl::fromLocalFile(path));
}
