/*
 * Turns the recorded kind, status and network error of a request into the decisions callers act
 * on. The kind is judged first; status and error matter only for kinds that leave the question
 * open. Player wording is left to OutcomeWords, which calls back succeeded().
 */
#include "net/RequestOutcome.h"

#include "net/OutcomeWords.h"
#include "net/RetryPolicy.h"

namespace {

// "16 MiB", "256 KiB", or "411881 bytes" for a size that is no whole number of either.
QString sizeText(qint64 bytes)
{
    constexpr qint64 kib = 1024;
    // MiB goes first because whole MiB are whole KiB too: 262144 fails here and becomes "256 KiB".
    // Zero would divide evenly, so it is kept for "0 bytes".
    if (bytes > 0 && bytes % (kib * kib) == 0)
        return RequestOutcome::tr("%1 MiB").arg(bytes / (kib * kib));
    if (bytes > 0 && bytes % kib == 0)
        return RequestOutcome::tr("%1 KiB").arg(bytes / kib);
    return RequestOutcome::tr("%1 bytes").arg(bytes);
}

} // namespace

RequestOutcome RequestOutcome::tooLarge(const QString &host, qint64 maxBytes)
{
    RequestOutcome outcome;
    outcome.kind = Kind::TooLarge;
    outcome.host = host;
    outcome.reason = tr("too large (over %1)").arg(sizeText(maxBytes));
    return outcome;
}

bool RequestOutcome::answered() const
{
    return kind == Kind::Answered || kind == Kind::Busy;
}

bool RequestOutcome::succeeded() const
{
    // Status 0 passes, so an error-free request without an HTTP status succeeds.
    return kind == Kind::Answered && error == QNetworkReply::NoError && status < 400;
}

bool RequestOutcome::retryable() const
{
    switch (kind) {
    case Kind::Answered:
    case Kind::NotReached:
        return isRetryableFailure(status, error);
    case Kind::TooLarge:
        return false;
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
