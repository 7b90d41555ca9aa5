/*
 * Returns the stored id when there is one; otherwise stores a new one and flushes it with sync()
 * before handing it out, so later calls find it.
 */
#include "services/LauncherInstanceId.h"

#include <QSettings>
#include <QUuid>

using namespace Qt::StringLiterals;

QString launcherInstanceId()
{
    const QString key = u"Halvoran/LauncherInstanceId"_s;
    QSettings settings(u"Halvoran"_s, u"Halvoran Launcher"_s);
    const QString stored = settings.value(key).toString();
    if (!stored.isEmpty())
        return stored;
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    settings.setValue(key, id);
    settings.sync();
    return id;
}
