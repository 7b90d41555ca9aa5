#include "ui/logic/NameInSentence.h"

#include <QFontMetrics>

#include <algorithm>

QString sentenceWithFittingName(const QString &sentence, const QString &name, const QFont &font,
                                int width)
{
    const QString whole = sentence.arg(name);
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(whole) <= width)
        return whole;
    const int words = metrics.horizontalAdvance(sentence.arg(QString()));
    QString shortened = metrics.elidedText(name, Qt::ElideMiddle, std::max(0, width - words));
    // Elided to nothing, the sentence would read as if it named nothing.
    if (shortened.isEmpty())
        shortened = QStringLiteral("…");
    return sentence.arg(shortened);
}
