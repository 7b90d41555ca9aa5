#pragma once

#include "net/RequestOutcome.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class RateFloorWatch;

// The one door the launcher's requests go out through, all but the wallet's live stream (an
// answer the store holds open on purpose, with a stall check of its own). It keeps two watches
// on the reply, so that no road can forget one:
// - silence: the request's transfer time-out, kept by the door itself rather than the network
//   layer, so that it knows the time-out ended the reply and whether the request had gone out
//   by then (a host that was reached and didn't answer is not a host that couldn't be reached);
// - the rate floor (RateFloorWatch): a transfer that keeps moving less than the floor is cut.
// It also bounds the answer: its body may hold at most documentCap unless the road sets its own
// limit (capBody), so that an answer without end is neither held in memory nor waited for
// without end. An answer that keeps the floor's pace runs on until it ends or passes its cap.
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
    // The most an answer's body may hold unless its road says otherwise: the documents the
    // launcher reads (version lists, runtime indexes, sign-in answers) are at most a few MiB.
    static constexpr qint64 documentCap = 16 * 1024 * 1024;
    // The most an answer of a few KiB may hold (a token, a status, a profile): at the rate floor
    // it ends within about a minute.
    static constexpr qint64 smallAnswerCap = 64 * 1024;

    // Sends request; its transfer time-out is the silence limit (0: none), and the rate floor
    // judges it over the launcher's one window (RateFloorWindow).
    static QNetworkReply *get(QNetworkAccessManager *manager, QNetworkRequest request);
    static QNetworkReply *post(QNetworkAccessManager *manager, QNetworkRequest request,
                               const QByteArray &body);

    // How a finished reply sent through the door ended. A reply its own reader aborted (a
    // refused redirect, a file that can't be written) is told by that reader: here it reads as
    // cut off.
    static RequestOutcome outcome(const QNetworkReply *reply);
    // What a finished reply holds unread: nothing once it was cut (by the door or its reader),
    // since a reply that was ended has no body left to read.
    static QByteArray answerBody(QNetworkReply *reply);

    static void hold(QNetworkReply *reply);
    static void resume(QNetworkReply *reply);

    // The most reply's body may hold, in place of documentCap: a document's limit, or a file's
    // known size. An answer that announces more is ended at once, one that brings more as soon
    // as it has; it ends as RequestOutcome::TooLarge. What is counted is all of the body that
    // came, read or not, as the reader gets it (unpacked); redirects are not counted. The reply
    // reads no further ahead than a little past the cap, however fast the host sends, unless
    // its reader set a smaller read buffer first.
    static void capBody(QNetworkReply *reply, qint64 maxBytes);

private:
    WatchedRequest(QNetworkReply *reply, int silenceMs, int rateFloorWindowMs);
    static QNetworkReply *watch(QNetworkReply *reply, int silenceMs, int rateFloorWindowMs);
    static WatchedRequest *of(const QNetworkReply *reply);
    static std::optional<qint64> passedLimit(const QNetworkReply *reply,
                                             const WatchedRequest *watch);
    void noteMovement();
    void checkSilence();
    void checkAnnouncedLength();
    void checkHeldBody();
    void checkReceived(qint64 received);
    void cutTooLarge();
    void limitReadBuffer();

    // The most the network layer hands the reply at once (one socket read or one piece of a
    // chunk, tens of KiB), with room to spare.
    static constexpr qint64 largestBlock = 1024 * 1024;

    QNetworkReply *m_reply;
    QPointer<RateFloorWatch> m_floor; // a child of the reply
    int m_silenceMs;
    QElapsedTimer m_quiet;
    QTimer m_silenceCheck;
    qint64 m_maxBytes = documentCap;
    qint64 m_bufferSetHere = 0; // the reply's read buffer as this door set it (0: none)
    bool m_sent = false;        // the request went out: the host was reached
    bool m_silent = false;      // the silence limit ended the reply
    bool m_tooLarge = false;    // the body passed m_maxBytes
    bool m_held = false;
};
