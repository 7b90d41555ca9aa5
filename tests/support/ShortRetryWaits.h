#pragma once

#include "net/RetryWaits.h"

#include <QtGlobal>

// Shortens the waits between a request's attempts while it lives, so that a test that goes
// through many retries spends its time on them rather than on waiting; the wait it replaced
// comes back with its end. (Header only: every user links the network library.)
class ShortRetryWaits
{
public:
    explicit ShortRetryWaits(int firstMs)
        : m_replaced(RetryWaits::firstMs())
    {
        RetryWaits::set(firstMs);
    }
    ~ShortRetryWaits() { RetryWaits::set(m_replaced); }
    Q_DISABLE_COPY_MOVE(ShortRetryWaits)

private:
    int m_replaced;
};
