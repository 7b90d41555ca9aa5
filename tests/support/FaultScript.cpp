/*
 * Turns command-line fault rules into changed server replies. parse() compiles each text into a
 * path pattern, an optional reply that takes the place of the routed one, and a list of functions
 * that reshape a reply; apply() then tries the rules in the order they were given. The remaining
 * uses are counted in the rules themselves, so the same script object has to see all requests for
 * the counts to hold.
 */
#include "FaultScript.h"

#include "FakeServer.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// A glob over the whole path: '*' crosses folders, unlike a file-name glob.
QRegularExpression pathPattern(const QString &glob)
{
    QString expression;
    for (const QChar c : glob) {
        if (c == u'*')
            expression += u".*"_s;
        else if (c == u'?')
            expression += u'.';
        else
            expression += QRegularExpression::escape(QString(c));
    }
    // Anchored at both ends, so "/objects" does not match "/objects/ab".
    return QRegularExpression(QRegularExpression::anchoredPattern(expression));
}

// One row of the action table. min and max are inclusive and count only when takesNumber is set.
struct ActionSyntax {
    QLatin1StringView name;
    bool takesNumber = false;
    qint64 min = 0;
    qint64 max = 0;
};

constexpr qint64 anyOffset = std::numeric_limits<qint64>::max();

// A new action needs a row here and its own branch in parseRule(), whose last else takes whatever
// the other branches leave as truncate or stall.
const ActionSyntax actionSyntaxes[] = {
    {"status"_L1, true, 100, 599},
    {"truncate"_L1, true, 0, anyOffset},
    {"stall"_L1, true, 0, anyOffset},
    {"delay"_L1, true, 0, INT_MAX},
    {"times"_L1, true, 1, INT_MAX},
    {"wrong-bytes"_L1},
    {"close"_L1},
    {"reset"_L1},
    {"hang"_L1},
};

} // namespace

QString FaultScript::syntax()
{
    return u"Faults (--fault, repeatable; the first matching rule with uses left applies):\n"
           "  PATTERN=ACTION[,ACTION...]   PATTERN is a request path; * matches any run of\n"
           "                               characters (/ included), ? one character\n"
           "  status:N        answer HTTP status N with an empty body\n"
           "  truncate:BYTES  announce the full length, send BYTES of the body, then close\n"
           "  stall:BYTES     announce the full length, send BYTES of the body, then go silent\n"
           "  wrong-bytes     send the body with every byte inverted (same length)\n"
           "  delay:MS        wait MS milliseconds before the status line\n"
           "  close           close the connection without answering\n"
           "  reset           reset the connection (TCP RST) without answering\n"
           "  hang            never answer; the connection stays open\n"
           "  times:N         apply to the first N matching requests only (default: all)\n"
           "Example: --fault '/objects/*=status:503,times:4' --fault '/*.jar=truncate:1000'\n"_s;
}

std::optional<FaultScript> FaultScript::parse(const QStringList &rules, QString *error)
{
    FaultScript script;
    for (const QString &text : rules) {
        QString reason;
        std::optional<Rule> rule = parseRule(text, &reason);
        // One bad rule discards the whole script, including the rules already parsed.
        if (!rule) {
            *error = u"fault rule \"%1\": %2"_s.arg(text, reason);
            return std::nullopt;
        }
        script.m_rules.append(std::move(*rule));
    }
    return script;
}

std::optional<FaultScript::Rule> FaultScript::parseRule(const QString &text, QString *error)
{
    const qsizetype equals = text.indexOf(u'=');
    if (equals <= 0 || !text.startsWith(u'/')) {
        *error = u"expected PATTERN=ACTION with a pattern that starts with /"_s;
        return std::nullopt;
    }
    Rule rule;
    rule.text = text;
    rule.pattern = pathPattern(text.left(equals));
    bool bodyCut = false;
    for (const QString &action : text.mid(equals + 1).split(u',')) {
        // Without a colon indexOf() gives -1, and left(-1) returns the whole text, so "close" is
        // its own name.
        const qsizetype colon = action.indexOf(u':');
        const QString name = action.left(colon);
        const auto syntax =
            std::find_if(std::cbegin(actionSyntaxes), std::cend(actionSyntaxes),
                         [&name](const ActionSyntax &candidate) { return candidate.name == name; });
        if (syntax == std::cend(actionSyntaxes)) {
            *error = u"unknown action \"%1\""_s.arg(action);
            return std::nullopt;
        }
        // Refuses both "status" without a number and "close:5"; even "close:" counts as carrying a
        // value.
        if (syntax->takesNumber != (colon >= 0)) {
            *error = syntax->takesNumber ? u"%1 needs a number (%1:N)"_s.arg(name)
                                         : u"%1 takes no value"_s.arg(name);
            return std::nullopt;
        }
        qint64 value = 0;
        if (syntax->takesNumber) {
            bool ok = false;
            value = action.mid(colon + 1).toLongLong(&ok);
            if (!ok || value < syntax->min || value > syntax->max) {
                *error = u"%1 takes a whole number from %2 to %3"_s.arg(name)
                             .arg(syntax->min)
                             .arg(syntax->max);
                return std::nullopt;
            }
        }
        // The clamp loses nothing where shortValue is used, since those ranges end at INT_MAX or
        // below; truncate and stall read the full 64-bit value.
        const int shortValue = static_cast<int>(std::min<qint64>(value, INT_MAX));
        std::optional<FakeReply> replacement;
        if (name == "status"_L1) {
            replacement = FakeReply::withStatus(shortValue);
        } else if (name == "close"_L1) {
            replacement = FakeReply::closeWithoutAnswer();
        } else if (name == "reset"_L1) {
            replacement = FakeReply::resetConnection();
        } else if (name == "hang"_L1) {
            replacement = FakeReply::neverAnswer();
        } else if (name == "times"_L1) {
            // The table refuses 0, which apply() would read as used up.
            rule.usesLeft = shortValue;
        } else if (name == "delay"_L1) {
            rule.modifiers.append(
                [shortValue](const FakeReply &r) { return r.withDelay(shortValue); });
        } else if (name == "wrong-bytes"_L1) {
            rule.modifiers.append([](const FakeReply &r) { return r.withWrongBytes(); });
        } else {
            // exchange() returns the old flag while setting it, so the first cut passes and a
            // second one is refused, even of the same kind.
            if (std::exchange(bodyCut, true)) {
                *error = u"truncate and stall exclude each other"_s;
                return std::nullopt;
            }
            if (name == "truncate"_L1)
                rule.modifiers.append([value](const FakeReply &r) { return r.truncatedAt(value); });
            else
                rule.modifiers.append([value](const FakeReply &r) { return r.stalledAt(value); });
        }
        if (replacement) {
            if (rule.replacement) {
                *error = u"only one of status, close, reset and hang"_s;
                return std::nullopt;
            }
            rule.replacement = replacement;
        }
    }
    // times alone sets neither of the two, so "/a=times:3" ends here.
    if (!rule.replacement && rule.modifiers.isEmpty()) {
        *error = u"no fault to apply"_s;
        return std::nullopt;
    }
    return rule;
}

FakeReply FaultScript::apply(const FakeRequest &request, const FakeReply &answer)
{
    for (Rule &rule : m_rules) {
        if (rule.usesLeft == 0 || !rule.pattern.match(request.path).hasMatch())
            continue;
        if (rule.usesLeft > 0)
            --rule.usesLeft;
        // Modifiers also act on a replacement, so "status:503,delay:200" is a 503 sent late.
        FakeReply shaped = rule.replacement.value_or(answer);
        for (const auto &modify : std::as_const(rule.modifiers))
            shaped = modify(shaped);
        return shaped;
    }
    return answer;
}
