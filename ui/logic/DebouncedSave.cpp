/*
 * A single-shot timer carries the pending state: schedule() restarts it, and either its time-out
 * or flush() leads to runSave().
 */
#include "ui/logic/DebouncedSave.h"

#include <utility>

DebouncedSave::DebouncedSave(std::chrono::milliseconds pause, Save save)
    : m_save(std::move(save))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(pause);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { runSave(); });
}

void DebouncedSave::schedule()
{
    m_timer.start();
}

void DebouncedSave::flush()
{
    // Without a pending change flush() writes nothing and onSaved is not told.
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    runSave();
}

void DebouncedSave::runSave()
{
    QString error;
    const bool ok = m_save(&error);
    if (onSaved)
        onSaved(ok, error);
}
