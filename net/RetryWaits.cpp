#include "net/RetryWaits.h"

#include <atomic>

namespace {

// Read by the downloads' own threads too.
std::atomic<int> &first()
{
    static std::atomic<int> firstMs{RetryWaits::defaultFirstMs};
    return firstMs;
}

} // namespace

int RetryWaits::firstMs()
{
    return first().load(std::memory_order_relaxed);
}

void RetryWaits::set(int firstMs)
{
    first().store(firstMs, std::memory_order_relaxed);
}
