#include "ui/theme/IconSet.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QHash<QString, QString> &iconTable()
{
    static const QHash<QString, QString> table = {
        {u"chevron-down"_s, u"<polyline points=\"6 9 12 15 18 9\"/>"_s},
        {u"check"_s, u"<polyline points=\"20 6 9 17 4 12\"/>"_s},
    };
    return table;
}

} // namespace

QString iconBody(const QString &name)
{
    return iconTable().value(name);
}

QStringList iconNames()
{
    return iconTable().keys();
}
