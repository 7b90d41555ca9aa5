#pragma once

#include "FakeReply.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct FakeRequest;

// Faults by path pattern, written as command-line text so that a shell can make fake-services
// misbehave the way a test's FakeServer script does. One rule per text:
//
//   PATTERN=ACTION[,ACTION...]        e.g. "/objects/*=status:503,times:3"
//
// The pattern is matched against the whole request path ('*' any run of characters, '/'
// included; '?' one character). The first rule that matches and has uses left shapes the
// answer; without a match the answer goes out as routed. Runs on the server's thread.
class FaultScript
{
public:
    // Parses every rule; nullopt and a message naming the faulty rule when one is wrong.
    static std::optional<FaultScript> parse(const QStringList &rules, QString *error);

    // The rule syntax and every action, one per line, for a program's --help.
    static QString syntax();

    // The answer after the first matching rule with uses left, which loses one use.
    FakeReply apply(const FakeRequest &request, const FakeReply &answer);

private:
    struct Rule {
        QString text;
        QRegularExpression pattern;
        std::optional<FakeReply> replacement; // status, reset, close or hang
        QList<std::function<FakeReply(const FakeReply &)>> modifiers; // in the rule's order
        int usesLeft = -1; // -1: every request
    };

    static std::optional<Rule> parseRule(const QString &text, QString *error);

    QList<Rule> m_rules;
};
