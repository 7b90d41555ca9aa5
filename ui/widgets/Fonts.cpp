/*
 * Takes the system's fixed font for its size and replaces its families; the hint steers the
 * fallback.
 */
#include "ui/widgets/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

QFont monospaceFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies(QStringList{u"Consolas"_s, u"Cascadia Mono"_s, u"Courier New"_s});
    font.setStyleHint(QFont::Monospace);
    return font;
}
