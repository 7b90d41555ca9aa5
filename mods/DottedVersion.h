#pragma once

#include <QList>
#include <QString>

#include <optional>

// The order of dotted version texts such as "0.141.6+1.21.11", shared by the mod-set code. Only
// the numbers before the first "+" and then the first "-" count. Stateless; any thread.

// The numeric parts of version: the text before the first "+", of that the text before the
// first "-", split at "." with empty parts kept; a part that is not a decimal number fitting a
// signed 32-bit integer reads as 0.
QList<int> dottedVersionParts(const QString &version);

// -1, 0 or 1 as a is lower than, equal to or higher than b; missing parts count as 0, so 1.2
// equals 1.2.0 and 1.10 is above 1.9.
int compareDottedVersions(const QString &a, const QString &b);

// The decimal number text holds (digits only), or nothing when it is empty, holds anything else
// or does not fit a signed 32-bit integer.
std::optional<int> decimalInt32(QStringView text);
