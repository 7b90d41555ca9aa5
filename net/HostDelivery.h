#pragma once

#include "net/LinkMeter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>

// The downloads' rule for telling a host that is down from one that is slow. Each host has a
// clock that starts at its first request and starts again whenever the host delivers: a file
// that completed, or data that has kept flowing on one of its transfers, counted as it arrives.
// So a large file that delivered for minutes and then stalls or breaks is one failed transfer
// of a host that was delivering all along. A host that fails again once its clock has run the
// give-up time is down. A few bytes and then silence are no delivery, and neither is a trickle:
// data that keeps coming counts only while its transfer keeps the rate floor's pace, by the
// meter and the rule that judge the floor for each attempt (LinkMeter): on a link that moves
// less than the floor in all, or far under its share of a busy one, it is no delivery. A server
// that answers every attempt either way would otherwise never count as down.
//
// Plain object, used on the thread of the downloads it judges; times are on its own clock,
// which start() sets going. Each start() judges every host afresh.
class HostDelivery
{
public:
    // The data of one transfer, as far as the rule needs it.
    struct Flow {
        QString host;
        qint64 startedAt = 0;
        qint64 lastDataAt = -1;   // -1 before any data
        qint64 flowingSince = -1; // start of the data's current run without a quiet spell
        qint64 received = 0;      // body bytes of the current answer, as the transfer counts
        qint64 receivedInAll = 0; // of every answer, redirects too
        // Where the span being weighed against the floor began; atMs -1 before any data.
        LinkMeter::Reading paceFrom{.atMs = -1};
        qint64 paceReceived = 0;
        bool delivering = false; // the last span weighed was delivery
    };

    // giveUpMs: how long a failing host may go without delivering. quietMs: a pause in the
    // data this long ends its run, and a run counts as flowing once it has lasted this long.
    // A transfer's data is delivery only while it keeps the rate floor's pace over each
    // quietMs: a slow link divides among every connection that runs, whichever host it goes
    // to, so a fair share of it counts however small.
    void start(int giveUpMs, int quietMs);

    // A request to host goes out; its host's clock starts here unless it runs already.
    Flow begin(const QString &host);
    // Body data arrived on the transfer, received bytes of the answer so far; once its run
    // flows at the floor's pace, that is the host delivering.
    void noteData(Flow &flow, qint64 received);
    // Data that has kept coming for a while and still comes.
    bool isFlowing(const Flow &flow) const;
    // Whether the transfer, failing now, delivered until it failed: its last span kept the
    // floor's pace and its data still came. Its host is not about to be down, however long the
    // transfer ran: another attempt that delivers as long pushes the host's clock back as well.
    bool deliveredUntilNow(const Flow &flow) const;
    // How long the transfer has gone without data (since its request, before any data).
    qint64 quietFor(const Flow &flow) const;
    // A file from host completed.
    void noteDelivered(const QString &host);
    // Whether host has delivered since start(): a file, or data that flowed.
    bool hasDelivered(const QString &host) const;

    // After a transfer from host failed through the host's fault: true when the host is down.
    bool isDown(const QString &host) const;
    // How long host may still go without delivering before a failure finds it down.
    qint64 msUntilDown(const QString &host) const;

private:
    QElapsedTimer m_clock;
    int m_giveUpMs = 60000;
    int m_quietMs = 5000;
    QHash<QString, qint64> m_lastDelivery; // host -> its first request or its last delivery
    QSet<QString> m_delivered;
};
