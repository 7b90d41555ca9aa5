/*
 * Works purely through environment variables, so the settings reach code that reads them
 * afterwards, child processes included.
 */
#include "IsolatedWorld.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

QString offscreenDesktopPlatform()
{
    // The screen file's path is fixed at compile time.
    return u"offscreen:configfile="_s + QStringLiteral(HALVORAN_BENCH_DESKTOP_SCREEN);
}

void isolateInto(const QTemporaryDir &root)
{
    qputenv("QT_QPA_PLATFORM", offscreenDesktopPlatform().toLocal8Bit());
    qputenv("APPDATA", root.filePath(u"appdata"_s).toLocal8Bit());
    qputenv("HOME", root.filePath(u"home"_s).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", root.filePath(u"cache"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(u"config"_s).toLocal8Bit());
    qputenv("HALVORAN_SERVICES_BASE", "http://127.0.0.1:9");
}
