#include "content/ContentFileNames.h"

#include "content/PackPaths.h"
#include "core/PortableNames.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

void chopSuffix(QString &name, QLatin1StringView suffix, Qt::CaseSensitivity sensitivity)
{
    if (name.endsWith(suffix, sensitivity))
        name.chop(suffix.size());
}

} // namespace

QString contentDisplayName(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    chopSuffix(name, disabledSuffix, Qt::CaseSensitive);
    chopSuffix(name, ".jar"_L1, Qt::CaseInsensitive);
    chopSuffix(name, ".zip"_L1, Qt::CaseInsensitive);
    return name;
}

QString sanitizeFileName(const QString &name)
{
    if (PortableNames::hasUnsafeCharacter(name))
        return {};
    QString cleaned = PortableNames::withoutForbiddenCharacters(
        name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1));
    if (cleaned.startsWith(u'.'))
        cleaned.remove(0, 1);
    // "..halvoran-<digits>.part" would lose its first dot and become a part-file name, which
    // the next start removes: the launcher's own names are no content's.
    if (PackPaths::isLauncherManaged(cleaned))
        return {};
    return PortableNames::isPortable(cleaned) ? cleaned : QString();
}
