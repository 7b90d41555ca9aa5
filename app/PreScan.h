#pragma once

#include <QStringList>

// Looks at the raw arguments before the application object exists, where the parser cannot run
// yet: what the object needs to start and what the mock tour must set before anything reads it.
namespace PreScan {

// The mock screenshot tour fakes the machine it shows and must reach no real service: a
// "--mock-shots" argument, with its value apart or after "=", sets HALVORAN_MOCK to "1" and
// HALVORAN_MOCK_RAM_MB to "18432" unless that is set already. Without HALVORAN_SERVICES_BASE it
// also points the services at a closed loopback port and sets HALVORAN_MOCK_OFFLINE.
void applyMockShots(const QStringList &arguments);

// True when the arguments (program name first) take a road that shows no window: the help
// option, a parse error, the skin capture, the instance listing or the import-only run.
bool takesRoadWithoutWindow(const QStringList &arguments);

// Such a road must also run where no display is reachable (a server, a script over ssh): it
// then starts on the offscreen platform, unless QT_QPA_PLATFORM chooses one. The window roads
// are left to fail as before when there is no display.
void runWithoutDisplayWhenNeeded(const QStringList &arguments);

} // namespace PreScan
