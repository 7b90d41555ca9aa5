/*
 * Turns one line of launcher or game output into a styled line and appends it to a text document.
 * formatConsoleLine() asks styleConsoleLine() for time, level, message and colours, then inserts
 * the parts from left to right through insertColoredText(). The level is settled first, read from
 * the line or guessed, because the colours follow from it.
 */
#include "ui/logic/ConsoleLineFormat.h"

#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::StringLiterals;

namespace {

const QColor timeColour(0x5c, 0x5d, 0x68);
const QColor launcherLabelColour(0x9d, 0x92, 0xf2);

bool isLauncher(const QString &source)
{
    return source == "launcher"_L1;
}

QString guessLevel(const QString &source, const QString &text)
{
    if (isLauncher(source))
        return u"INFO"_s;
    const QString trimmed = text.trimmed();
    // Stack frames are tested first, so a frame such as "at app.MyException.run" stays TRACE
    // although it contains "Exception".
    if (trimmed.startsWith("at "_L1) || trimmed.startsWith("... "_L1))
        return u"TRACE"_s;
    // The comparison is case-sensitive: "ERROR" counts, while a line that merely says "error"
    // remains INFO.
    if (trimmed.contains("Exception"_L1) || trimmed.contains("ERROR"_L1)
        || trimmed.startsWith("Caused by"_L1))
        return u"ERROR"_s;
    if (trimmed.contains("WARN"_L1))
        return u"WARN"_s;
    return u"INFO"_s;
}

// The level goes before the source: a launcher line gets the launcher's colours only when its
// level is none of those tested above, such as INFO.
void applyLevelColours(ConsoleLineStyle &style, const QString &source)
{
    const QString &level = style.level;
    if (level == "WARN"_L1) {
        style.messageColour = style.levelColour = QColor(0xfb, 0xbf, 0x24);
    } else if (level == "ERROR"_L1 || level == "FATAL"_L1) {
        style.messageColour = QColor(0xfc, 0xa5, 0xa5);
        style.levelColour = QColor(0xf8, 0x71, 0x71);
    } else if (level == "DEBUG"_L1) {
        style.messageColour = style.levelColour = QColor(0x6f, 0x70, 0x7a);
    } else if (level == "TRACE"_L1) {
        style.messageColour = QColor(0x6f, 0x70, 0x7a);
        style.levelColour = QColor(0x50, 0x51, 0x5a);
    } else if (isLauncher(source)) {
        style.messageColour = QColor(0xe2, 0xe0, 0xfc);
        style.levelColour = launcherLabelColour;
    } else {
        style.messageColour = QColor(0xc9, 0xc9, 0xd6);
        style.levelColour = QColor(0x8c, 0x8d, 0x97);
    }
}

} // namespace

ConsoleLineStyle styleConsoleLine(const QString &source, const QString &text, const QTime &now)
{
    // "[12:34:56] [main/WARN]: Low memory" gives time 12:34:56, level WARN and message "Low
    // memory"; the thread name is matched but not used. With another bracket between the level and
    // the colon the line does not match, so it is shown whole with a guessed level.
    static const QRegularExpression gameLine(u"^\\[(\\d\\d:\\d\\d:\\d\\d)\\] \\[([^/\\]]+)/(\\w+)\\]: ?(.*)$"_s);
    QString prepared = text;
    // Done before matching, so the message is free of tabs and carriage returns on both paths.
    prepared.replace(u'\t', "    "_L1);
    prepared.remove(u'\r');

    ConsoleLineStyle style;
    // Only a line that opens with a bracket can be the game's; the launcher's own lines then
    // never pay for compiling the expression.
    const QRegularExpressionMatch match =
        prepared.startsWith(u'[') ? gameLine.match(prepared) : QRegularExpressionMatch();
    if (match.hasMatch()) {
        style.time = match.captured(1);
        // The colour choice compares upper-case names, so "warn" has to become "WARN" here.
        style.level = match.captured(3).toUpper();
        style.message = match.captured(4);
    } else {
        style.time = now.toString(u"HH:mm:ss"_s);
        style.level = guessLevel(source, prepared);
        style.message = prepared;
    }
    applyLevelColours(style, source);
    return style;
}

// Each run carries its own format, and the cursor ends up behind the inserted text, so successive
// calls line up in order.
void insertColoredText(QTextCursor &cursor, const QString &text, const QColor &colour, bool bold)
{
    QTextCharFormat format;
    format.setForeground(QBrush(colour));
    format.setFontWeight(bold ? 700 : 400);
    cursor.insertText(text, format);
}

void formatConsoleLine(QTextDocument *document, const QString &source, const QString &text,
                       const QString &tag, const QColor &tagColour)
{
    const ConsoleLineStyle style = styleConsoleLine(source, text, QTime::currentTime());
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    // An empty document already counts one character, its closing paragraph mark. The first line
    // uses that block; later ones open a new block, which avoids a blank line at the top.
    if (document->characterCount() > 1)
        cursor.insertBlock();
    insertColoredText(cursor, style.time + "  "_L1, timeColour, false);
    if (isLauncher(source)) {
        insertColoredText(cursor, u"LAUNCHER "_s, launcherLabelColour, true);
        insertColoredText(cursor, u" "_s, style.messageColour, false);
    } else {
        // Padding to five makes "WARN" as wide as "ERROR", so messages after either level start in
        // the same column.
        insertColoredText(cursor, style.level.leftJustified(5) + "    "_L1, style.levelColour,
                          true);
    }
    if (!tag.isEmpty())
        insertColoredText(cursor, tag + u' ', tagColour.isValid() ? tagColour : launcherLabelColour,
                          true);
    insertColoredText(cursor, style.message, style.messageColour, false);
}
