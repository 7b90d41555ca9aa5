#pragma once

#include "core/Account.h"

#include <QByteArray>

// Rules of the command-line launch check that need no window: how long the started game may run
// before the check stops it, and the offline account it starts the game with.
namespace SmokeLaunch {

// Milliseconds from HALVORAN_SMOKE_LAUNCH_SECS' value: whole seconds of 1 or more, else (empty,
// not a number, 0 or less) the default of 120 s.
int timeoutMs(const QByteArray &seconds);

// The account the check plays with. It lives only in memory and is never stored: a fresh random
// uuid (32 lower-case hex digits), the test player's name, a placeholder word instead of a token
// (the game runs offline) valid for an hour, no refresh token.
Account offlineTestAccount();

} // namespace SmokeLaunch
