#include "net/RateFloorWindow.h"

#include <atomic>

namespace {

// Read by the downloads' own threads too.
std::atomic<int> &window()
{
    static std::atomic<int> windowMs{RateFloorWindow::defaultMs};
    return windowMs;
}

} // namespace

int RateFloorWindow::ms()
{
    return window().load(std::memory_order_relaxed);
}

void RateFloorWindow::set(int ms)
{
    window().store(ms, std::memory_order_relaxed);
}
