#pragma once

class HomeWindow;

// The command-line checks of the game pipeline, run on the window's own services: each prints
// fixed-format result lines and ends the application with an exit code scripts act on. GUI
// thread; the window lives until the application ends.
namespace SmokeChecks {

// Resolves the default game profile and reports through HomeWindow::smokeFinished; ends the
// application (0, 2 or 3) when quitWhenDone.
void runSmoke(HomeWindow &window, bool quitWhenDone);

// Prepares the selected instance as a Play does ("INSTALL_SMOKE" lines; 0 or 5).
void runInstallSmoke(HomeWindow &window);

// Prepares and starts the selected instance (or HALVORAN_SMOKE_INSTANCE's) with an offline test
// account and stops its game after a while ("LAUNCH_SMOKE" lines; 0, 5, 6, 7 or 8).
void runLaunchSmoke(HomeWindow &window);

} // namespace SmokeChecks
