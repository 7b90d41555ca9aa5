#pragma once

#include <QList>
#include <QString>

#include <functional>

// The tasks that lock the main window's sign-in and page buttons, and the words that say why.
// Each task takes a hold of its own and lets go of that one only: a game that ends during a
// sign-in leaves the sign-in's hold alone, and a deletion that ends leaves a reset of another
// instance holding. The buttons are free only while no hold is left. GUI thread.
class BusyLocks
{
public:
    // A task's hold; noHold stands for none taken.
    using Hold = quint64;
    static constexpr Hold noHold = 0;

    // Told when the first hold is taken and when the last one is let go.
    std::function<void(bool anyHeld)> onChanged;

    // words: what the status says while the task holds the window (may be empty).
    Hold hold(const QString &words);
    // Letting go of noHold, or of a hold let go before, changes nothing.
    void release(Hold hold);
    bool anyHeld() const { return !m_holds.isEmpty(); }
    // The words of the newest hold that has some; empty when none has.
    QString newestWords() const;

private:
    struct Held {
        Hold hold;
        QString words;
    };

    QList<Held> m_holds; // oldest first
    Hold m_lastHold = noHold;
};
