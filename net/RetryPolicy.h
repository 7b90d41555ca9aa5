#pragma once

#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The launcher's one retry rule for web requests, shared by every GET it makes: which failures
// are worth another attempt, how long to wait before it, and what to do about failures that
// fresh connections may cure. Free functions; safe on any thread except where a manager or a
// reply is involved, which belong to the thread that owns them.

// Attempts per request, the first one included.
inline constexpr int retryMaxAttempts = 5;

// Transient network failures seen by a long-lived downloading object, and whether its later
// requests must avoid HTTP/2.
struct TransientState {
    int count = 0;
    bool http2Off = false;
};

// True when a failed request deserves another attempt: HTTP 408, 425, 429 and 500-599, and
// every network error except the few that no retry can change (access denied, not found,
// authentication required, gone, invalid operation). status is 0 when no HTTP answer came.
bool isRetryableFailure(int status, int networkError);

// True for an answer that says the host is overloaded for now (HTTP 429 or 503): it was reached,
// and asking again later may well do.
bool isBusyAnswer(int status);

// True for failures of the kind that fresh connections may cure: refused, closed or timed-out
// connections, temporary network trouble, and HTTP/2 stream resets and GOAWAYs.
bool isTransientNetworkError(int networkError, const QString &errorText);

// Records a failed reply in state: a transient network failure clears the manager's connection
// cache when nothing else is in flight on it (manager may be null), and from the second one on,
// HTTP/2 stays off for the owner.
void noteTransientFailure(TransientState &state, QNetworkAccessManager *manager,
                          QNetworkReply *reply);

// Clears the manager's connection cache, but only while no reply of it other than failedReply is
// still running: clearing strands every request in flight on the manager until its time-out,
// and a shared manager carries requests of other owners. Looks at the replies the manager
// created, which are its children unless someone took them over.
bool clearConnectionCacheIfIdle(QNetworkAccessManager *manager, const QNetworkReply *failedReply);

// The wait before the attempt after failedAttempt (1-based): 500 ms (RetryWaits), doubling per
// attempt up to 8000 ms, stretched by a fresh random jitter of up to half of itself. Schedule it with a
// precise timer: a coarse one may fire up to 5% early, below the promised minimum.
int retryDelayMs(int failedAttempt);
int retryBaseDelayMs(int failedAttempt);
int retryJitterMs(int baseDelayMs);
