#pragma once

#include <QString>

// The id of this installation, as the Discord-link service knows it: "Halvoran/LauncherInstanceId"
// in the settings store. Made once (a random UUID, 36 lower-case characters without braces) when
// the store holds none; a stored id, also one carried over from the previous launcher, is
// returned unchanged. GUI thread.
QString launcherInstanceId();
