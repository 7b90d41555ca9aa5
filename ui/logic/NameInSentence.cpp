#include "ui/logic/NameInSentence.h"

#include <QFontMetrics>

#include <algorithm>

QString sentenceWithFittingName(const QString &sentence, const QString &name,
                                const QString &nameless, const QFont &font, int width)
{
    const QString whole = sentence.arg(name);
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    const int words = metrics.horizontalAdvance(sentence.arg(QString()));
    const QString shortened = metrics.elidedText(name, Qt::ElideMiddle, std::max(0, width - words));
    // A bare ellipsis names nothing, and where not even it has room the words would be cut:
    // the shorter sentence says as much whole.
    if (shortened.isEmpty() || shortened == QStringLiteral("…"))
        return nameless;
    return sentence.arg(shortened);
}
