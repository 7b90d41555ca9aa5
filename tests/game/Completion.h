#pragma once

#include <QObject>
#include <QString>

// What one asynchronous call reported through its callback. wait() runs the event loop until the
// callback came, through QSignalSpy::wait: the polling waits pause the loop between passes, which
// would add a pause to every round trip to the fake server.
class Completion : public QObject
{
    Q_OBJECT

public:
    // For the callback: records one call.
    void record(bool ok, const QString &error, const QString &path = QString());

    // True once the callback came, at once when it already has.
    bool wait(int timeoutMs = 60000);

    int calls = 0;
    bool ok = false;
    QString error;
    QString path; // the Java path of a runtime, where there is one

Q_SIGNALS:
    void recorded();
};
