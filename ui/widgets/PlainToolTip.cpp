#include "ui/widgets/PlainToolTip.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Kept on its lines as plain text is: no wrapping, line breaks as they are.
    return u"<p style='white-space:pre'>"_s + text.toHtmlEscaped() + u"</p>"_s;
}
