/*
 * Chooses between two ready texts; zero and negative counts take the plural.
 */
#include "core/CountedText.h"

QString countedText(qint64 count, const QString &singular, const QString &plural)
{
    return count == 1 ? singular : plural;
}
