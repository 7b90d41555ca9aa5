#include "content/ContentFileNames.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

void chopSuffix(QString &name, QLatin1StringView suffix, Qt::CaseSensitivity sensitivity)
{
    if (name.endsWith(suffix, sensitivity))
        name.chop(suffix.size());
}

} // namespace

bool isReservedOnWindows(const QString &name)
{
    static const QRegularExpression reserved(
        u"^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\\..*)?$"_s,
        QRegularExpression::CaseInsensitiveOption);
    return reserved.match(name).hasMatch() || name.endsWith(u'.') || name.endsWith(u' ');
}

QString contentDisplayName(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    chopSuffix(name, ".disabled"_L1, Qt::CaseSensitive);
    chopSuffix(name, ".jar"_L1, Qt::CaseInsensitive);
    chopSuffix(name, ".zip"_L1, Qt::CaseInsensitive);
    return name;
}

QString sanitizeFileName(const QString &name)
{
    QString cleaned = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    static const QRegularExpression forbidden(u"[\\\\/:*?\"<>|]"_s);
    cleaned.remove(forbidden);
    if (cleaned.startsWith(u'.'))
        cleaned.remove(0, 1);
    if (isReservedOnWindows(cleaned))
        return {};
    return cleaned;
}
