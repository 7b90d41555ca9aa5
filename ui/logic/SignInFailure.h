#pragma once

#include <QString>

// What the window says when a Microsoft sign-in ends without an account. The chain's errors
// are either already written for the player (a refusal, a time-out, an account without the
// game) or the network layer's own wording with a web address in it, which the status chip and
// the toast would drop: those become a sentence that says what went wrong. Any thread.
QString signInFailureText(const QString &error);
