#pragma once

#include "core/InstanceRecord.h"

#include <QList>
#include <QObject>

#include <functional>

// Lists the instances on the thread pool, since reading hundreds of instance folders takes
// longer than a frame, and hands the listing to its receiver on the GUI thread. A listing
// overtaken by a later request is dropped, so the receiver sees the newest state last.
class BackgroundInstanceList : public QObject
{
public:
    using Receiver = std::function<void(const QList<Instances::Info> &listed)>;

    explicit BackgroundInstanceList(Receiver receiver, QObject *parent = nullptr);
    ~BackgroundInstanceList() override;

    void request();

private:
    Receiver m_receiver;
    quint64 m_requested = 0;
};
