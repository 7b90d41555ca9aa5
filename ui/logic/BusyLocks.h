#pragma once

#include <functional>

// The reasons that lock the main window's sign-in and page buttons. Each reason is taken and let
// go by its own owner, and the buttons are free only while none is held: a game that ends
// during a sign-in leaves the sign-in's lock alone. A reason is held or not, so taking it again
// or letting it go twice changes nothing. GUI thread.
class BusyLocks
{
public:
    enum class Reason : unsigned char { Launch, SignIn, Removal, Redownload };

    // Told when the first reason is taken and when the last one is let go.
    std::function<void(bool anyHeld)> onChanged;

    void hold(Reason reason) { set(reason, true); }
    void release(Reason reason) { set(reason, false); }
    // hold or release, for owners that report a bool.
    void set(Reason reason, bool held);
    bool anyHeld() const { return m_held != 0; }

private:
    static unsigned bit(Reason reason) { return 1U << unsigned(reason); }

    unsigned m_held = 0;
};
