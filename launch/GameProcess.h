#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>

class QProcess;

// One child process kept on a thread of its own. Starting a process waits until the child has
// exec'd, which under load takes tens of milliseconds, and a chatty child keeps its reader busy;
// neither may hold the thread that owns this object (the window's). The child's output is split
// into lines there (CR LF, a lone LF and a last line without an end), trimmed and decoded as
// UTF-8; stdout and stderr are merged.
//
// Created, used and destroyed on one thread (the owner's); every signal is emitted on it, in the
// order the child produced them: started or startFailed once per start, then the lines, then
// finished after the last line. Destroying a running process kills the child and waits up to
// killWaitMs for it to go; nothing is emitted after that.
class GameProcess : public QObject
{
    Q_OBJECT

public:
    struct Command {
        QString program;
        QStringList arguments;
        QString workingDir;
    };

    static constexpr int killWaitMs = 5000;

    explicit GameProcess(QObject *parent = nullptr);
    ~GameProcess() override;

    // Starts command and returns at once; started or startFailed follows.
    void start(const Command &command);
    // Starts command and waits up to timeoutMs for the child to run; false with the reason in
    // error. No started or startFailed follows.
    bool startAndWait(const Command &command, int timeoutMs, QString *error);
    // Ends the child at once; finished follows. Nothing when there is no child.
    void kill();
    // Asks the child to close (as its window's close box would); finished follows when it does.
    void terminate();

    // The child's process id once started has been emitted (or startAndWait succeeded), else 0.
    qint64 processId() const { return m_processId; }

Q_SIGNALS:
    void started(qint64 processId);
    void startFailed(const QString &error);
    void linesRead(const QStringList &lines);
    void finished(int exitCode);

private:
    // The child's thread: a new child (the old one goes) wired to report its lines and its end.
    QProcess *create(const Command &command);
    void readLines(QProcess *child, bool toTheEnd);
    // Any thread: runs work on the owner's thread, unless this object is gone by then.
    void post(std::function<void()> work);

    QThread m_thread;
    QObject m_childContext;      // lives on m_thread: what runs there is invoked through it
    QProcess *m_child = nullptr; // the child's thread only
    qint64 m_processId = 0;      // the owner's thread only
};
