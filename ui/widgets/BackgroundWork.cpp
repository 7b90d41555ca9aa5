#include "ui/widgets/BackgroundWork.h"

#include <QThreadPool>

#include <condition_variable>
#include <mutex>

struct BackgroundWork::State {
    enum class Stage { Waiting, Running, Done };

    std::mutex mutex;
    std::condition_variable done;
    Stage stage = Stage::Waiting;
    std::function<void()> work;

    // Takes the work if nobody has; whoever takes it runs it.
    bool claim()
    {
        const std::lock_guard lock(mutex);
        if (stage != Stage::Waiting)
            return false;
        stage = Stage::Running;
        return true;
    }

    void run()
    {
        work();
        work = {}; // what the work owns goes on the thread that ran it
        const std::lock_guard lock(mutex);
        stage = Stage::Done;
        done.notify_all();
    }
};

BackgroundWork::BackgroundWork(std::function<void()> work)
    : m_state(std::make_shared<State>())
{
    m_state->work = std::move(work);
    QThreadPool::globalInstance()->start([state = m_state] {
        if (state->claim())
            state->run();
    });
}

BackgroundWork::~BackgroundWork()
{
    // A worker that has not begun finds the work taken and leaves it.
    if (m_state->claim()) {
        const std::lock_guard lock(m_state->mutex);
        m_state->stage = State::Stage::Done;
    }
}

void BackgroundWork::finish()
{
    if (m_state->claim()) {
        m_state->run();
        return;
    }
    std::unique_lock lock(m_state->mutex);
    m_state->done.wait(lock, [this] { return m_state->stage == State::Stage::Done; });
}
