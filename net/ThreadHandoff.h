#pragma once

#include <QMutex>

#include <functional>
#include <memory>

class QObject;

// Carries results from pool threads back to the thread of a receiver that may be destroyed
// meanwhile. The receiver holds the handoff in a shared pointer, hands copies to its background
// work and calls close() in its destructor; work that finishes later is dropped silently.
class ThreadHandoff
{
public:
    explicit ThreadHandoff(QObject *receiver);

    static std::shared_ptr<ThreadHandoff> create(QObject *receiver);

    // Runs function on the receiver's thread from its event loop, unless the receiver has
    // closed the handoff by then. Any thread.
    void deliver(std::function<void()> function);

    // The receiver's thread, before the receiver goes: nothing is delivered afterwards.
    void close();

private:
    QMutex m_mutex;
    QObject *m_receiver;
};
