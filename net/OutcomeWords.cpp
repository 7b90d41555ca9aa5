#include "net/OutcomeWords.h"

using namespace Qt::StringLiterals;

QString OutcomeWords::what(const RequestOutcome &outcome, const Service &service, Detail detail)
{
    using Kind = RequestOutcome::Kind;
    if (outcome.succeeded())
        return {};
    const QString &first = service.atStart.isEmpty() ? service.name : service.atStart;
    const bool reasoned = detail == Detail::WithReason && !outcome.reason.isEmpty();
    switch (outcome.kind) {
    case Kind::Answered:
        return reasoned ? tr("%1 answered with an error (%2)").arg(first, outcome.reason)
                        : tr("%1 answered with an error").arg(first);
    case Kind::Busy:
        return reasoned ? tr("%1 is busy (%2)").arg(first, outcome.reason)
                        : tr("%1 is busy").arg(first);
    case Kind::TooSlow:
        // The rate floor's reason says "too slow" itself, with the floor and its window.
        return reasoned ? tr("%1 is %2").arg(first, outcome.reason)
                        : tr("%1 is too slow").arg(first);
    case Kind::NoAnswerInTime:
        return tr("%1 didn't answer in time").arg(first);
    case Kind::NotReached:
        return reasoned ? tr("Couldn't reach %1: %2").arg(service.name, outcome.reason)
                        : tr("Couldn't reach %1").arg(service.name);
    case Kind::CutOff:
        return reasoned ? tr("The connection to %1 broke: %2").arg(service.name, outcome.reason)
                        : tr("The connection to %1 broke").arg(service.name);
    case Kind::TooLarge:
        // The reason says "too large" itself, with the limit it ran past.
        return reasoned ? tr("The answer from %1 is %2").arg(service.name, outcome.reason)
                        : tr("The answer from %1 is too large").arg(service.name);
    }
    return outcome.reason;
}

QString OutcomeWords::advice(const RequestOutcome &outcome)
{
    using Kind = RequestOutcome::Kind;
    // An answer too large would come the same again: no advice helps. A service that answered,
    // or was reached and went quiet, is likely back soon; one that couldn't be reached or
    // broke off points at the player's own line first.
    if (outcome.kind == Kind::TooLarge)
        return {};
    return outcome.kind == Kind::NotReached || outcome.kind == Kind::CutOff
               ? tr("Check your connection and try again.")
               : tr("Try again in a moment.");
}

QString OutcomeWords::sentence(const RequestOutcome &outcome, const Service &service, Detail detail)
{
    const QString told = what(outcome, service, detail) + u'.';
    const QString advised = advice(outcome);
    return advised.isEmpty() ? told : told + u' ' + advised;
}

QString OutcomeWords::retrying(const RequestOutcome &outcome, const Service &service)
{
    return what(outcome, service, Detail::Brief) + u". "_s + tr("Trying again…");
}
