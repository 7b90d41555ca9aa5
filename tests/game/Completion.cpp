/*
 * Stores what a callback reported and wakes a waiting test through a signal.
 */
#include "Completion.h"

#include <QSignalSpy>

void Completion::record(bool succeeded, const QString &errorText, const QString &pathText)
{
    ++calls;
    ok = succeeded;
    error = errorText;
    path = pathText;
    Q_EMIT recorded();
}

bool Completion::wait(int timeoutMs)
{
    // The spy sees only signals sent after it is made, so an earlier call must be noticed here.
    if (calls > 0)
        return true;
    QSignalSpy spy(this, &Completion::recorded);
    return spy.wait(timeoutMs);
}
