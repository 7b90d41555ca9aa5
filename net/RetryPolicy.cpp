/*
 * Sorts failed requests by two separate questions, whether another attempt is worthwhile and
 * whether fresh connections may help, and works out the wait between attempts. Nothing here sends
 * or schedules a request. The caller keeps the TransientState, which noteTransientFailure()
 * updates, and must apply http2Off to its later requests itself.
 */
#include "net/RetryPolicy.h"

#include "net/RetryWaits.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>

#include <algorithm>

using namespace Qt::StringLiterals;

bool isRetryableFailure(int status, int networkError)
{
    // An HTTP error status decides alone, whatever the network error says: 503 is retried, 404 and
    // 600 are not.
    if (status >= 400)
        return status == 408 || status == 425 || status == 429 || (status >= 500 && status <= 599);
    switch (networkError) {
    case QNetworkReply::NoError:
    case QNetworkReply::ContentAccessDenied:
    case QNetworkReply::ContentNotFoundError:
    case QNetworkReply::AuthenticationRequiredError:
    case QNetworkReply::ContentGoneError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return false;
    default:
        return true;
    }
}

bool isBusyAnswer(int status)
{
    return status == 429 || status == 503;
}

bool isTransientNetworkError(int networkError, const QString &errorText)
{
    switch (networkError) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        break;
    }
    // The network layer reports HTTP/2 trouble under generic codes; its text tells.
    const QString text = errorText.toLower();
    // The hints must be lower case, since they are matched against lowered text.
    for (const QLatin1StringView hint :
         {"goaway"_L1, "stream"_L1, "reset"_L1, "connection closed"_L1, "http/2"_L1}) {
        if (text.contains(hint))
            return true;
    }
    return false;
}

void noteTransientFailure(TransientState &state, QNetworkAccessManager *manager,
                          QNetworkReply *reply)
{
    // An HTTP error status shows that the connection carried an answer, so it is not counted
    // against the connection.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400
        || !isTransientNetworkError(reply->error(), reply->errorString()))
        return;
    ++state.count;
    if (manager)
        clearConnectionCacheIfIdle(manager, reply);
    if (state.count > 1)
        state.http2Off = true;
}

bool clearConnectionCacheIfIdle(QNetworkAccessManager *manager, const QNetworkReply *failedReply)
{
    const QList<QNetworkReply *> replies =
        manager->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly);
    // The failed reply is left out so that it cannot block the clearing by itself.
    const bool busy = std::any_of(replies.cbegin(), replies.cend(), [failedReply](auto *reply) {
        return reply != failedReply && reply->isRunning();
    });
    if (!busy)
        manager->clearConnectionCache();
    return !busy;
}

int retryBaseDelayMs(int failedAttempt)
{
    // Doubling from the first up to sixteen times it.
    return RetryWaits::firstMs() << (std::clamp(failedAttempt, 1, 5) - 1);
}

int retryJitterMs(int baseDelayMs)
{
    const quint64 random = QRandomGenerator::global()->generate();
    // Multiplying a 32-bit random number by span and dropping 32 bits scales it to 0 through span
    // - 1; 64-bit arithmetic keeps the product from overflowing. For a base of 500, span is 250 |
    // 1 = 251, giving 0 to 250. The set low bit keeps span above zero for tiny bases.
    const quint64 span = static_cast<quint64>(baseDelayMs / 2) | 1u;
    return static_cast<int>((random * span) >> 32);
}

int retryDelayMs(int failedAttempt)
{
    const int base = retryBaseDelayMs(failedAttempt);
    return base + retryJitterMs(base);
}
