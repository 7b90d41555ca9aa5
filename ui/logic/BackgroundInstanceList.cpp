/*
 * Numbers each request, lists on the pool and passes on a listing only while its number is the
 * latest.
 */
#include "ui/logic/BackgroundInstanceList.h"

#include "core/BackgroundTask.h"
#include "core/Instances.h"

BackgroundInstanceList::BackgroundInstanceList(Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
{
}

BackgroundInstanceList::~BackgroundInstanceList() = default;

void BackgroundInstanceList::request()
{
    const quint64 number = ++m_requested;
    runOnPool<QList<Instances::Info>>(
        this, [] { return Instances::list(); },
        [this, number](const QList<Instances::Info> &listed) {
            // After two quick requests m_requested is 2, so listing 1 is dropped whichever
            // finishes first.
            if (number == m_requested)
                m_receiver(listed);
        });
}
