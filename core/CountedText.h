#pragma once

#include <QString>

// English picks a text with a count by that count: the singular for exactly one, the plural for
// every other count, none included ("0 results"). The caller translates both texts, so each has
// an entry of its own, and fills in the count in the format it shows; no translation file is
// needed for English. Any thread.
QString countedText(qint64 count, const QString &singular, const QString &plural);
