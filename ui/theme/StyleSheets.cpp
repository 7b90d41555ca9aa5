#include "ui/theme/StyleSheets.h"

#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString sheetResource(const QString &name)
{
    QFile file(u":/halvoran/theme/"_s + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// A quoted style-sheet string: an unquoted path with an apostrophe or a blank (a user folder
// such as "O'Brien") makes Qt drop the whole sheet.
QString quotedUrl(const QString &path)
{
    QString escaped = path;
    escaped.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
    return u'"' + escaped + u'"';
}

// The main window's rules: the shell and shared controls, the card kit and text looks, the
// pages' and widgets' own rules, then the Halvoran account's and Discord's, then the game
// version picker's.
QString windowSheet()
{
    return sheetResource(u"home.qss"_s) + sheetResource(u"kit.qss"_s)
           + sheetResource(u"pages.qss"_s) + sheetResource(u"linked-accounts.qss"_s)
           + sheetResource(u"versions.qss"_s);
}

// The cached chevron, or the built-in copy when the cache cannot be written: a combo box
// without its arrow no longer reads as one.
QString chevronImage()
{
    const QString cached = iconPngPath(u"chevron-down"_s, mutedTextColor);
    return QFileInfo(cached).isFile() ? cached : u":/halvoran/theme/chevron-down.png"_s;
}

QString withIcons(QString sheet)
{
    sheet.replace(u"%CHEVRON%"_s, quotedUrl(chevronImage()));
    sheet.replace(u"%CHECK%"_s, quotedUrl(iconPngPath(u"check"_s, QColor(Qt::white))));
    return sheet;
}

} // namespace

QString homeStyleSheet()
{
    return withIcons(windowSheet());
}

QString dialogStyleSheet()
{
    return withIcons(windowSheet() + sheetResource(u"dialog.qss"_s));
}
