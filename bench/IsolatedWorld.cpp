#include "IsolatedWorld.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

void isolateInto(const QTemporaryDir &root)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("APPDATA", root.filePath(u"appdata"_s).toLocal8Bit());
    qputenv("HOME", root.filePath(u"home"_s).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", root.filePath(u"cache"_s).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", root.filePath(u"config"_s).toLocal8Bit());
    qputenv("HALVORAN_SERVICES_BASE", "http://127.0.0.1:9");
}
