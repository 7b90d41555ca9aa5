#include "net/RequestOutcome.h"

#include "net/RetryPolicy.h"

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
    switch (kind) {
    case Kind::Answered:
        return tr("%1 answered HTTP %2").arg(host, QString::number(status));
    case Kind::Busy:
        return tr("%1 is busy (HTTP %2)").arg(host, QString::number(status));
    case Kind::TooSlow:
        return tr("%1 is %2").arg(host, reason);
    case Kind::NoAnswerInTime:
        return tr("%1 didn't answer in time").arg(host);
    case Kind::NotReached:
        return tr("Couldn't reach %1: %2").arg(host, reason);
    case Kind::CutOff:
        return tr("The connection to %1 broke: %2").arg(host, reason);
    }
    return reason;
}
