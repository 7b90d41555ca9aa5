#pragma once

#include <QObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QString>

#include <functional>

// Checks the launcher's update feed and installs newer builds. The window sees only this
// interface; createUpdater makes the working one. This base class is an updater that never
// finds anything.
//
// Lives on the GUI thread and is owned by the application object. Everything it reports comes
// through the signals below, later from the event loop; a check or an installation refused
// because another one runs, or an installation without an accepted build, reports nothing.
class Updater : public QObject
{
    Q_OBJECT

public:
    explicit Updater(QObject *parent = nullptr);

    // The manager every request of the updater goes through: the window's, which keeps the
    // launcher's rules (a redirected test run reaches no other host). Until one is given, or
    // once it is gone, checks and installations fail with a message.
    void setNetwork(QNetworkAccessManager *network);

    // Arms one quiet check a few seconds later (start-up asks for it when updates are checked
    // on start). Its outcome is only logged, unless it finds a newer build.
    virtual void scheduleStartupCheck();
    // Starts a check on the user's behalf: updateFound or checkFinished follows.
    virtual void checkNow();
    // Whether a check has accepted a newer build; never goes back to false.
    virtual bool isUpdateAvailable() const;
    // Whether a check has reached the feed and found no newer build; until then nothing is
    // known either way.
    bool isKnownUpToDate() const { return m_knownUpToDate; }
    // Downloads the accepted build's installer and hands the launcher over to it, which ends
    // the launcher; installProgress along the way, installFailed when it stops.
    virtual void install();

Q_SIGNALS:
    // The available state became true.
    void updateAvailableChanged(bool available);
    // A check the user asked for found a newer build.
    void updateFound();
    // Outcome text of a check the user asked for, unless it found a newer build.
    void checkFinished(QString message);
    void installProgress(QString text);
    void installFailed(QString message);
    // A check, quiet or asked for, found no newer build.
    void upToDateConfirmed();

protected:
    QNetworkAccessManager *network() const { return m_network; }
    // Subclasses call it when a check found no newer build.
    void confirmUpToDate();

private:
    QPointer<QNetworkAccessManager> m_network;
    bool m_knownUpToDate = false;
};

// What the end of an installation asks of the system: start the update script detached, and
// quit the application once it runs. Tests record both instead.
struct UpdateHandOver {
    std::function<bool(const QString &scriptPath)> startScript;
    std::function<void()> quit;
};

// The updater of this program, owned by parent; nothing is fetched at creation. Without a
// hand-over the platform's is used (Platform::startUpdateScript, then QCoreApplication::quit).
Updater *createUpdater(QObject *parent);
Updater *createUpdater(QObject *parent, UpdateHandOver handOver);
