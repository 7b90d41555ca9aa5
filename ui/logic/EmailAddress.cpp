#include "ui/logic/EmailAddress.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

std::optional<QString> acceptedEmailAddress(const QString &typed)
{
    static const QRegularExpression pattern(uR"(^[^\s@]+@[^\s@]+\.[^\s@]{2,}$)"_s);
    const QString address = typed.trimmed();
    if (!pattern.match(address).hasMatch())
        return std::nullopt;
    return address;
}
