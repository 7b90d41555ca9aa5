/*
 * Sorts status texts by the words they contain and fits toast texts to a width by measuring them
 * in the font. A summary of the mod-set check that is short enough goes through classifyStatusText
 * as well, so the same words decide its kind. Nothing is remembered between calls; the one static
 * object is a constant pattern.
 */
#include "ui/logic/StatusRules.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextLayout>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Longer summaries of the mod-set check are developer detail, not a status.
constexpr int modCheckSummaryLimit = 48;

// The search is case-sensitive, and one hit is enough.
bool containsAny(const QString &text, std::initializer_list<QLatin1StringView> needles)
{
    for (const QLatin1StringView needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

} // namespace

StatusKind classifyStatusText(const QString &text)
{
    // Two needles lack their first letter so that "Error" and "error", "Failed" and "failed" all
    // match. Coming first, this rule makes "Download failed..." an error in spite of its dots.
    if (containsAny(text, {"closed (exit"_L1, "rror"_L1, "ailed"_L1}))
        return StatusKind::Error;
    if (text.contains("running"_L1, Qt::CaseInsensitive))
        return StatusKind::Running;
    // 0x2026 is the ellipsis as a single character; three typed dots count the same.
    if (text.endsWith(QChar(0x2026)) || text.endsWith("..."_L1))
        return StatusKind::Working;
    if (containsAny(text, {"Signed in"_L1, "updated"_L1, "ready"_L1}))
        return StatusKind::Done;
    return StatusKind::Info;
}

bool statusTextClearsStatus(const QString &text)
{
    return text.isEmpty()
           || containsAny(text,
                          {"http://"_L1, "https://"_L1, "Error transferring"_L1, "server replied"_L1});
}

std::optional<QString> crashExitCode(const QString &text)
{
    // The sign is optional because exit codes can be negative. The code stays text, so its size
    // does not matter: "closed (exit -1)" gives "-1".
    static const QRegularExpression pattern(u"closed \\(exit (-?\\d+)\\)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool toastNeedsGenericText(const QString &text)
{
    // Unlike in statusTextClearsStatus, an empty text or a bare "server replied" does not count
    // here.
    return containsAny(text, {"http://"_L1, "https://"_L1, "Error transferring"_L1});
}

int toastWidthFor(int windowWidth)
{
    if (windowWidth < 281)
        return 200;
    // The 80 pixels join the two fixed widths without a jump: 281 gives 201 and 499 gives 419.
    if (windowWidth < 500)
        return windowWidth - 80;
    return 420;
}

QString fittedToastText(const QString &text, const QFont &font, int width)
{
    if (width <= 0)
        return text;
    const QFontMetrics metrics(font);
    // Every character takes a pixel at least, so what lies past this many never shows; a huge
    // text is not laid out whole.
    const QString head = text.left(qsizetype(toastMaxLines) * width);
    QString fitted;
    fitted.reserve(head.size());
    // Copies blanks as they are and shortens each word to one line at most, so the word wrapping
    // below never meets a word wider than the toast.
    for (qsizetype at = 0; at < head.size();) {
        if (head.at(at).isSpace()) {
            fitted.append(head.at(at));
            ++at;
            continue;
        }
        qsizetype end = at;
        while (end < head.size() && !head.at(end).isSpace())
            ++end;
        const QString word = head.mid(at, end - at);
        fitted.append(metrics.horizontalAdvance(word) > width
                          ? metrics.elidedText(word, Qt::ElideMiddle, width)
                          : word);
        at = end;
    }

    // The label breaks its lines at the text's own line breaks too.
    QString laidOut = fitted;
    // QTextLayout breaks lines at this separator, not at a newline. One character replaces one, so
    // positions found in laidOut also hold in fitted.
    laidOut.replace(u'\n', QChar(QChar::LineSeparator));
    QTextLayout layout(laidOut, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    int lines = 0;
    qsizetype lastLineStart = -1;
    // Lines past the last visible one are still counted, because only their presence tells that
    // the text must be cut.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines == toastMaxLines)
            lastLineStart = line.textStart();
    }
    layout.endLayout();
    if (lines <= toastMaxLines)
        return fitted;
    // Takes everything from the start of the last visible line to the end, not just that line, so
    // the elision has more text than fits and adds its ellipsis. Newlines become blanks to keep it
    // a single line.
    QString last = fitted.mid(lastLineStart);
    last.replace(u'\n', u' ');
    return fitted.left(lastLineStart) + metrics.elidedText(last, Qt::ElideRight, width);
}

ModCheckStatus modCheckEndStatus(bool ok, bool changed, const QString &summary, bool retried)
{
    // The texts are looked up in the "HomeWindow" translation context, so their translations must
    // be filed under that name.
    const auto text = [](const char *source) {
        return QCoreApplication::translate("HomeWindow", source);
    };
    // Tested before ok: a check that changed mods reads as updated even if it also failed.
    if (changed)
        return {text("Mods updated"), StatusKind::Done};
    if (!ok)
        return {text("Couldn't update the Halvoran Client mods"), StatusKind::Error};
    if (summary.isEmpty()) {
        // The check gives up on an unreachable server without a summary.
        if (retried)
            return {text("Couldn't check for mod updates"), StatusKind::Error};
        return {};
    }
    // A summary of 47 characters is still shown; one of 48 clears the chip.
    if (summary.contains("http"_L1) || summary.size() >= modCheckSummaryLimit)
        return {};
    return {summary, classifyStatusText(summary)};
}
