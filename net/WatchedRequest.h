#pragma once

#include "net/RequestOutcome.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class RateFloorWatch;

// The one door every request of the launcher goes out through. It keeps two watches on the
// reply, so that no road can forget one:
// - silence: the request's transfer time-out, kept by the door itself rather than the network
//   layer, so that it knows the time-out ended the reply and whether the request had gone out
//   by then (a host that was reached and didn't answer is not a host that couldn't be reached);
// - the rate floor (RateFloorWatch): a transfer that keeps moving less than the floor is cut.
// When the reply has finished, outcome() tells how it ended as a value.
//
// A reader that stops taking the body (a full buffer, a slow disk) says so with hold(), and
// neither watch judges the host until resume().
//
// A child of the reply, on the reply's thread.
class WatchedRequest : public QObject
{
    Q_OBJECT

public:
    // Sends request; its transfer time-out is the silence limit (0: none), and the rate floor
    // judges it over the launcher's one window (RateFloorWindow).
    static QNetworkReply *get(QNetworkAccessManager *manager, QNetworkRequest request);
    static QNetworkReply *post(QNetworkAccessManager *manager, QNetworkRequest request,
                               const QByteArray &body);

    // How a finished reply sent through the door ended. A reply its own reader aborted (a size
    // cap, a refused redirect) is told by that reader: here it reads as cut off.
    static RequestOutcome outcome(const QNetworkReply *reply);

    static void hold(QNetworkReply *reply);
    static void resume(QNetworkReply *reply);

private:
    WatchedRequest(QNetworkReply *reply, int silenceMs, int rateFloorWindowMs);
    static QNetworkReply *watch(QNetworkReply *reply, int silenceMs, int rateFloorWindowMs);
    static WatchedRequest *of(const QNetworkReply *reply);
    void noteMovement();
    void checkSilence();

    QNetworkReply *m_reply;
    QPointer<RateFloorWatch> m_floor; // a child of the reply
    int m_silenceMs;
    QElapsedTimer m_quiet;
    QTimer m_silenceCheck;
    bool m_sent = false;   // the request went out: the host was reached
    bool m_silent = false; // the silence limit ended the reply
    bool m_held = false;
};
