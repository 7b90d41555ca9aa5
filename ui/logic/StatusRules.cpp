#include "ui/logic/StatusRules.h"

#include <QRegularExpression>

#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// StatusKind values of the status chip; the chip itself is a widget this library cannot see.
constexpr int infoKind = 1;
constexpr int workingKind = 2;
constexpr int runningKind = 3;
constexpr int doneKind = 4;
constexpr int errorKind = 5;

bool containsAny(const QString &text, std::initializer_list<QLatin1StringView> needles)
{
    for (const QLatin1StringView needle : needles) {
        if (text.contains(needle))
            return true;
    }
    return false;
}

} // namespace

int classifyStatusText(const QString &text)
{
    if (containsAny(text, {"closed (exit"_L1, "rror"_L1, "ailed"_L1}))
        return errorKind;
    if (text.contains("running"_L1, Qt::CaseInsensitive))
        return runningKind;
    if (text.endsWith(QChar(0x2026)) || text.endsWith("..."_L1))
        return workingKind;
    if (containsAny(text, {"Signed in"_L1, "updated"_L1, "ready"_L1}))
        return doneKind;
    return infoKind;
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
