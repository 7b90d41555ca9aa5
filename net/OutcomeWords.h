#pragma once

#include "net/RequestOutcome.h"

#include <QCoreApplication>
#include <QString>

// The words the player reads for how a request ended, one wording per kind of outcome for
// every road, so that a busy Modrinth reads the same in Browse as in an install, and a host
// reads the same wherever it failed. Each sentence names the service the player knows: a host,
// "Modrinth", "the Halvoran store".
class OutcomeWords
{
    Q_DECLARE_TR_FUNCTIONS(OutcomeWords)

public:
    // A service by name, as it reads inside a sentence ("the Halvoran store") and, where that
    // differs, at its start ("The Halvoran store"). A host or "Modrinth" reads the same in both.
    struct Service {
        QString name;
        QString atStart = {};
    };

    enum class Detail {
        Brief,      // "Couldn't reach Modrinth"
        WithReason, // "Couldn't reach 127.0.0.1: Connection refused", "... is busy (HTTP 503)"
    };

    // What happened, without a full stop. Empty for a request that succeeded.
    static QString what(const RequestOutcome &outcome, const Service &service, Detail detail);
    // What the player can do about it: wait a moment, or look at the connection; empty when
    // no attempt would fare better (an answer too large).
    static QString advice(const RequestOutcome &outcome);
    // what() and advice() as one text: "Modrinth is busy. Try again in a moment."
    static QString sentence(const RequestOutcome &outcome, const Service &service,
                            Detail detail = Detail::Brief);
    // The line while the request is asked again: "Modrinth is busy. Trying again…"
    static QString retrying(const RequestOutcome &outcome, const Service &service);
};
