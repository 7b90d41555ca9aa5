/*
 * Keeps a list of numbered holds and reports only the changes between none and some. Numbers count
 * up from 1, so none equals noHold.
 */
#include "ui/logic/BusyLocks.h"

#include <algorithm>

BusyLocks::Hold BusyLocks::hold(const QString &words)
{
    const bool before = anyHeld();
    m_holds.append({++m_lastHold, words});
    if (!before && onChanged)
        onChanged(true);
    return m_lastHold;
}

void BusyLocks::release(Hold hold)
{
    // A repeated release removes nothing, and the count check then keeps onChanged from being told
    // twice.
    const qsizetype removed =
        m_holds.removeIf([hold](const Held &held) { return held.hold == hold; });
    if (removed > 0 && !anyHeld() && onChanged)
        onChanged(false);
}

QString BusyLocks::newestWords() const
{
    const auto newest = std::find_if(m_holds.crbegin(), m_holds.crend(),
                                     [](const Held &held) { return !held.words.isEmpty(); });
    return newest == m_holds.crend() ? QString() : newest->words;
}
