#include "ui/logic/BusyLocks.h"

void BusyLocks::set(Reason reason, bool held)
{
    const bool before = anyHeld();
    m_held = held ? m_held | bit(reason) : m_held & ~bit(reason);
    if (anyHeld() != before && onChanged)
        onChanged(anyHeld());
}
