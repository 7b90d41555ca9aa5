#pragma once

#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>

// Saves once a burst of changes has settled: every schedule() restarts the pause, and the save
// runs once when a pause ends without a further change, so dragging a slider writes its file
// once. GUI thread.
class DebouncedSave
{
public:
    // save writes and answers as the stores do: a success flag, and the reason on failure.
    using Save = std::function<bool(QString *error)>;

    DebouncedSave(std::chrono::milliseconds pause, Save save);

    // Told after every save, with the save's answer.
    std::function<void(bool ok, const QString &error)> onSaved;

    void schedule();
    bool isPending() const { return m_timer.isActive(); }
    // A pending save runs now, without waiting for the pause (its owner is going away).
    void flush();

private:
    void runSave();

    QTimer m_timer;
    Save m_save;
};
