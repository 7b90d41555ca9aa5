#pragma once

#include <QtGlobal>

// Sets one of the launcher's process-wide timings (read through get, changed through set) while
// it lives, so that a test waits seconds where players wait minutes; the value it replaced comes
// back with its end, so one may stand inside another. (Header only: every user links the
// network library.)
template <int (*get)(), void (*set)(int)>
class ShortenedSetting
{
public:
    explicit ShortenedSetting(int value)
        : m_replaced(get())
    {
        set(value);
    }
    ~ShortenedSetting() { set(m_replaced); }
    Q_DISABLE_COPY_MOVE(ShortenedSetting)

private:
    int m_replaced;
};
