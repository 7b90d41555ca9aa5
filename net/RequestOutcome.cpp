#include "net/RequestOutcome.h"

#include "net/OutcomeWords.h"
#include "net/RetryPolicy.h"

bool RequestOutcome::answered() const
{
    return kind == Kind::Answered || kind == Kind::Busy;
}

bool RequestOutcome::succeeded() const
{
    return kind == Kind::Answered && error == QNetworkReply::NoError && status < 400;
}

bool RequestOutcome::retryable() const
{
    switch (kind) {
    case Kind::Answered:
    case Kind::NotReached:
        return isRetryableFailure(status, error);
    case Kind::Busy:
    case Kind::TooSlow:
    case Kind::NoAnswerInTime:
    case Kind::CutOff:
        return true;
    }
    return false;
}

QString RequestOutcome::hostText() const
{
    if (host.isEmpty())
        return reason;
    return OutcomeWords::what(*this, {host}, OutcomeWords::Detail::WithReason);
}

bool RequestOutcome::refusedCredentials() const
{
    return kind == Kind::Answered && (status == 401 || status == 403);
}
