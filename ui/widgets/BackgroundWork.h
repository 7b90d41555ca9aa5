#pragma once

#include <functional>
#include <memory>

// A piece of work handed to the global thread pool that the one who started it can claim back:
// finish() returns once the work has run, running it on the calling thread when no worker has
// begun it yet, so a caller never waits behind a busy pool and the work never runs twice.
// Dropping the last handle before a worker begins it skips the work; once begun, the worker
// finishes it on its own (the work must own everything it touches). Used from one thread.
class BackgroundWork
{
public:
    explicit BackgroundWork(std::function<void()> work);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork &) = delete;
    BackgroundWork &operator=(const BackgroundWork &) = delete;

    void finish();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
