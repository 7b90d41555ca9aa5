#include "ui/logic/StatusRules.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Longer summaries of the mod-set check are developer detail, not a status.
constexpr int modCheckSummaryLimit = 48;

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
    if (containsAny(text, {"closed (exit"_L1, "rror"_L1, "ailed"_L1}))
        return StatusKind::Error;
    if (text.contains("running"_L1, Qt::CaseInsensitive))
        return StatusKind::Running;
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
    static const QRegularExpression pattern(u"closed \\(exit (-?\\d+)\\)"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool toastNeedsGenericText(const QString &text)
{
    return containsAny(text, {"http://"_L1, "https://"_L1, "Error transferring"_L1});
}

int toastWidthFor(int windowWidth)
{
    if (windowWidth < 281)
        return 200;
    if (windowWidth < 500)
        return windowWidth - 80;
    return 420;
}

bool isRetryNotice(const QString &line)
{
    return line.startsWith("retrying"_L1);
}

ModCheckStatus modCheckEndStatus(bool ok, bool changed, const QString &summary, bool retried)
{
    const auto text = [](const char *source) {
        return QCoreApplication::translate("HomeWindow", source);
    };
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
    if (summary.contains("http"_L1) || summary.size() >= modCheckSummaryLimit)
        return {};
    return {summary, classifyStatusText(summary)};
}
