/*
 * Decodes the bundled skin on first call; later calls share it.
 */
#include "ui/theme/BuiltInSkin.h"

#include "ui/theme/PngFile.h"

using namespace Qt::StringLiterals;

QImage builtInSkin()
{
    static const QImage skin = readPngFile(u":/halvoran/steve.png"_s);
    return skin;
}
