#include "net/ThreadHandoff.h"

#include <QMetaObject>
#include <QObject>

ThreadHandoff::ThreadHandoff(QObject *receiver)
    : m_receiver(receiver)
{
}

std::shared_ptr<ThreadHandoff> ThreadHandoff::create(QObject *receiver)
{
    return std::make_shared<ThreadHandoff>(receiver);
}

void ThreadHandoff::deliver(std::function<void()> function)
{
    // Posting under the lock means close() cannot slip in between the check and the post; an
    // event already posted dies with the receiver, which removes its posted events.
    const QMutexLocker lock(&m_mutex);
    if (m_receiver)
        QMetaObject::invokeMethod(m_receiver, std::move(function), Qt::QueuedConnection);
}

void ThreadHandoff::close()
{
    const QMutexLocker lock(&m_mutex);
    m_receiver = nullptr;
}
