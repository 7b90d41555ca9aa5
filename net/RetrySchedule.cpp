/*
 * Decides after a failed attempt whether another follows and how long to wait first, and words the
 * console's lines about it. start() sets the clock and draws the waits; retryAfter() then recounts
 * the attempts that still fit and either announces the next one or ends the request. What
 * hostFailed() or hostNotToBlame() finds has to be noted before retryAfter() to count for that
 * failure. Moments are milliseconds on the clock that start() sets, so start() comes before all of
 * these.
 */
#include "net/RetrySchedule.h"

#include "core/CountedText.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <algorithm>

RetrySchedule::RetrySchedule(const QString &subject, const Limits &limits, Notices notices)
    : RetrySchedule(subject, limits, std::move(notices), Connections{})
{
}

RetrySchedule::RetrySchedule(const QString &subject, const Limits &limits, Notices notices,
                             const Connections &connections)
    : m_subject(subject)
    , m_limits(limits)
    , m_notices(std::move(notices))
    , m_connections(connections)
{
}

void RetrySchedule::start(int firstAttempt)
{
    // At least one attempt is planned even for a limit of 0 or less, which also keeps the clamp's
    // bounds in order. With a limit of 5, a firstAttempt of 7 becomes 5.
    m_planned = std::max(1, m_limits.attempts);
    m_attempt = std::clamp(firstAttempt, 1, m_planned);
    m_spoke = false;
    m_ended = false;
    m_outOfTime = false;
    m_hostDownAt = -1;
    m_attemptStartedAt = 0;
    m_longestAttemptMs = 0;
    m_waits.clear();
    // Entry 0 is the wait after attempt 1, so three planned attempts draw two waits.
    for (int failed = 1; failed < m_planned; ++failed)
        m_waits.append(retryDelayMs(failed));
    m_sinceStart.start();
    m_giveUpAt = m_limits.giveUpAfterMs > 0 ? m_limits.giveUpAfterMs : -1;
}

void RetrySchedule::hostFailed(const HostDelivery &hosts, const HostDelivery::Flow &failed)
{
    // attemptsThatFit() counts only up to m_planned and so can lower it but not raise it; the full
    // count is put back here, and the next retryAfter() applies the give-up time to it again.
    if (hosts.deliveredUntilNow(failed)) {
        m_hostDownAt = -1;
        m_planned = std::max(1, m_limits.attempts);
    } else {
        m_hostDownAt = m_sinceStart.elapsed() + hosts.msUntilDown(failed.host);
    }
}

void RetrySchedule::hostNotToBlame()
{
    m_hostDownAt = -1;
}

int RetrySchedule::attemptsThatFit() const
{
    const qint64 marginMs = m_limits.attemptMs / 8 + 100;
    const qint64 expectedMs = m_longestAttemptMs + marginMs;
    // An attempt that keeps receiving outlives its silence limit (a trickle lasts the rate
    // floor's window): none starts unless it could end as the longest one did before the
    // give-up time, which would cut it short and tell it as one that didn't answer.
    const qint64 boundMs = std::max<qint64>(m_limits.attemptMs, expectedMs);
    // Plays the coming failures forward from now. With attemptMs 8000 the margin is 1100; if
    // attempt 1 of 5 failed at 8000, the waits are 500, 1000 and 2000 and the give-up time is
    // 30000, attempt 2 would end by 17600 and attempt 3 by 27700, but attempt 4 by 38800, so 3 is
    // returned.
    qint64 failedAt = m_sinceStart.elapsed(); // of attempt `fit`
    int fit = m_attempt;
    while (fit < m_planned) {
        // (The road has judged the failure at hand itself.)
        if (fit > m_attempt && m_hostDownAt >= 0 && failedAt >= m_hostDownAt)
            break;
        const qint64 startsAt = failedAt + m_waits.at(fit - 1);
        if (m_giveUpAt >= 0 && startsAt + boundMs > m_giveUpAt)
            break;
        ++fit;
        failedAt = startsAt + expectedMs;
    }
    return fit;
}

std::optional<int> RetrySchedule::retryAfter(bool retryable, const QString &reason)
{
    const qint64 now = m_sinceStart.elapsed();
    m_longestAttemptMs = std::max(m_longestAttemptMs, now - m_attemptStartedAt);
    m_planned = attemptsThatFit();
    // Compared with the configured limit, not the plan: running through all the configured
    // attempts is not running out of time.
    m_outOfTime = retryable && m_attempt >= m_planned && m_planned < m_limits.attempts;
    if (!retryable || m_attempt >= m_planned) {
        if (retryable)
            giveUp(reason);
        else
            fail(reason);
        return std::nullopt;
    }
    const int wait = m_waits.at(m_attempt - 1);
    // The attempt is timed from the end of its wait, so the wait doesn't lengthen
    // m_longestAttemptMs.
    m_attemptStartedAt = now + wait;
    ++m_attempt;
    tell(retryText(m_subject, m_attempt, m_planned, reason));
    return wait;
}

std::optional<int> RetrySchedule::retryAfter(const RequestOutcome &failed,
                                             const QNetworkReply *failedReply)
{
    const std::optional<int> wait = retryAfter(failed.retryable(), failed.reason);
    if (wait)
        reconnect(failed, failedReply);
    return wait;
}

void RetrySchedule::giveUp(const QString &reason)
{
    tellEnd(tr("gave up on %1 after %2: %3")
                .arg(m_subject,
                     countedText(m_attempt, tr("%1 attempt"), tr("%1 attempts")).arg(m_attempt),
                     reason));
}

void RetrySchedule::fail(const QString &reason)
{
    tellEnd(tr("%1 failed for good: %2").arg(m_subject, reason));
}

void RetrySchedule::succeeded()
{
    tellEnd(countedText(m_attempt, tr("%1 succeeded after %2 attempt"),
                        tr("%1 succeeded after %2 attempts"))
                .arg(m_subject, QString::number(m_attempt)));
}

void RetrySchedule::noteWaiting(const QString &host)
{
    tell(waitingText(host));
}

QString RetrySchedule::retryText(const QString &subject, int nextAttempt, int attempts,
                                 const QString &reason)
{
    // One arg() for all: a %-sequence inside the reason stays as it is.
    return tr("retrying\u2026 %1 (attempt %2/%3): %4")
        .arg(subject, QString::number(nextAttempt), QString::number(attempts), reason);
}

QString RetrySchedule::waitingText(const QString &host)
{
    return tr("waiting for %1\u2026").arg(host);
}

void RetrySchedule::tell(const QString &line)
{
    m_spoke = true;
    if (m_notices)
        m_notices(line);
}

// Only a request the console heard of gets an end line: a quiet success needs none.
void RetrySchedule::tellEnd(const QString &line)
{
    // The first end told wins: a giveUp() by the road after retryAfter() has already ended the
    // request adds no second line. start() clears the flag.
    if (m_ended)
        return;
    m_ended = true;
    if (m_spoke && m_notices)
        m_notices(line);
}

void RetrySchedule::reconnect(const RequestOutcome &failed, const QNetworkReply *failedReply)
{
    // An error status arrived over a connection that worked, so there is nothing to renew.
    if (failed.status >= 400 || !isTransientNetworkError(failed.error, failed.reason))
        return;
    if (TransientState *transient = m_connections.transient) {
        // The first break only counts; from the second on, http2Off is set as well, and nothing
        // here clears it.
        ++transient->count;
        if (transient->count > 1)
            transient->http2Off = true;
    }
    if (m_connections.manager)
        clearConnectionCacheIfIdle(m_connections.manager, failedReply);
}
