#pragma once

#include <QCoreApplication>
#include <QNetworkReply>
#include <QString>

// How one request ended, as a value every road words through OutcomeWords: told once, where
// the request ends (WatchedRequest::outcome), so nobody has to recognise a failure again by its
// text.
struct RequestOutcome {
    Q_DECLARE_TR_FUNCTIONS(RequestOutcome)

public:
    enum class Kind {
        Answered,       // an answer came whole, a refusal (HTTP 404) included
        Busy,           // the host answered that it is overloaded for now (HTTP 429, 503)
        TooSlow,        // the host answered, then sent less than the rate floor
        NoAnswerInTime, // the request went out, and no answer (or no more of it) came in time
        NotReached,     // no request went out: refused, no such host, no connection in time
        CutOff,         // the request went out, and the connection broke before the answer ended
                        // (or the answer came damaged)
        TooLarge,       // the answer ran past its known size or the road's limit, and was cut
    };

    // An answer that ran past maxBytes, from host.
    static RequestOutcome tooLarge(const QString &host, qint64 maxBytes);

    Kind kind = Kind::Answered;
    int status = 0; // the HTTP status, 0 when no answer came
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString host;
    // What went wrong in a few words, for logs and retry notices: "HTTP 503", the rate floor's
    // "too slow (...)", "timed out", "too large (over 16 MiB)", or the network layer's own
    // text. Empty on success.
    QString reason;

    // The host sent an answer, a refusal or a busy one included, whose own words may be read.
    bool answered() const;
    // The request got the answer it asked for: no network failure and a status below 400.
    bool succeeded() const;
    // Worth another attempt under the shared retry rule: a busy or failing host, a time-out, a
    // trickle, a broken or refused connection; never a refusal such as 404, nor an answer too
    // large: the host would send the same again.
    bool retryable() const;
    // The failure told to the player, naming the host that is to blame (OutcomeWords, with the
    // reason): "<host> answered with an error (HTTP 404)", "<host> is busy (HTTP 503)", "<host>
    // didn't answer in time", "Couldn't reach <host>: <reason>", "The answer from <host> is too
    // large (over 16 MiB)". A request without a host (a local file) is told by its reason alone.
    QString hostText() const;
    // The host answered that the credentials sent were not good (HTTP 401, 403): the sign-in is
    // to blame, not the host.
    bool refusedCredentials() const;
};
