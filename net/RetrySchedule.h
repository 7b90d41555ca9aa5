#pragma once

#include "net/HostDelivery.h"
#include "net/RequestOutcome.h"
#include "net/RetryPolicy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// One request's attempts under the launcher's retry rule (RetryPolicy.h), the same on every
// road: how many there are, the wait before each, the console's line for each retry and for how
// the request ended, and fresh connections after a broken one.
//
// The waits are drawn when the schedule starts, so a notice counts the attempts the give-up time
// really leaves ("attempt 2/3" when only three fit): each later attempt is expected to fail as
// the longest failed one did (with a margin for the timers that end it), and none starts that
// could end past the give-up time, by its limit or by that longest one. The count never grows
// while the host keeps failing alike; only a host found delivering gives back what its down time
// took. A schedule that has said anything (a retry, or which host it waits for) also says how it
// ended, so "waiting for <host>…" is never the console's last word about it.
//
// Plain object, on the thread of the road that owns it.
class RetrySchedule
{
    Q_DECLARE_TR_FUNCTIONS(RetrySchedule)

public:
    using Notices = std::function<void(const QString &line)>;

    struct Limits {
        int attempts = retryMaxAttempts; // in all, the first one included
        // No attempt starts that could end later than this after the first one began; 0: the
        // attempts alone bound the request.
        int giveUpAfterMs = 0;
        int attemptMs = 0; // the longest one attempt may take
    };

    // Where a broken connection is cured: manager's idle connections are dropped (null: the
    // road renews its connections itself), and transient, when given, counts the breaks.
    struct Connections {
        QNetworkAccessManager *manager = nullptr;
        TransientState *transient = nullptr;
    };

    RetrySchedule() = default;
    // subject names the request in the console (a file name); notices may be empty.
    RetrySchedule(const QString &subject, const Limits &limits, Notices notices);
    RetrySchedule(const QString &subject, const Limits &limits, Notices notices,
                  const Connections &connections);

    // The first attempt begins (firstAttempt, when the road made some before): the clock starts
    // and the waits are drawn.
    void start(int firstAttempt = 1);
    // The attempt running or about to run, from 1.
    int attempt() const { return m_attempt; }
    // After an attempt failed through its host's fault, with the hosts' clocks and the transfer
    // that failed: the host counts as down once its clock (which its deliveries push back) has
    // run out, and a failure after that ends the request. A transfer that delivered until it
    // failed shows a host that is not about to be down: however long the attempts run, they no
    // longer end at that moment, and the attempts such a moment took come back.
    void hostFailed(const HostDelivery &hosts, const HostDelivery::Flow &failed);
    // After an attempt failed through no fault of its host (a wrong body, a file not written):
    // the host's clock no longer bounds the attempts.
    void hostNotToBlame();
    // The last retryAfter() ended the request because no further attempt fitted in its time.
    bool outOfTime() const { return m_outOfTime; }

    // After a failed attempt: the wait before the next one, whose notice is told and whose
    // attempt counts from now; nullopt when none follows, and the end is told: "gave up" when
    // another attempt could have helped, else "failed for good".
    std::optional<int> retryAfter(bool retryable, const QString &reason);
    // The same for a request that ended as failed tells, curing a broken connection before the
    // next attempt; failedReply is the reply that broke, when the road still holds it.
    std::optional<int> retryAfter(const RequestOutcome &failed,
                                  const QNetworkReply *failedReply = nullptr);
    // The road's own rule ended the request (its host is down).
    void giveUp(const QString &reason);
    // The request failed in a way no attempt can mend (a wrong checksum, a file not written).
    void fail(const QString &reason);
    // The request got its answer.
    void succeeded();
    // The running attempt has waited long for host.
    void noteWaiting(const QString &host);
    // The road told the console of this request itself (which host a batch waits for), so
    // its end is told too.
    void noteHeard() { m_spoke = true; }

    // "retrying… <subject> (attempt 2/5): <reason>"
    static QString retryText(const QString &subject, int nextAttempt, int attempts,
                             const QString &reason);
    static QString waitingText(const QString &host);

private:
    int attemptsThatFit() const;
    void tell(const QString &line);
    void tellEnd(const QString &line);
    void reconnect(const RequestOutcome &failed, const QNetworkReply *failedReply);

    QString m_subject;
    Limits m_limits;
    Notices m_notices;
    Connections m_connections;
    QList<int> m_waits; // before attempt 2, 3, ...
    QElapsedTimer m_sinceStart;
    // On m_sinceStart's clock; -1: none.
    qint64 m_giveUpAt = -1;
    qint64 m_hostDownAt = -1;
    qint64 m_attemptStartedAt = 0;
    qint64 m_longestAttemptMs = 0; // of those that failed
    int m_attempt = 0;
    int m_planned = 0;
    bool m_outOfTime = false;
    bool m_spoke = false;
    bool m_ended = false;
};
