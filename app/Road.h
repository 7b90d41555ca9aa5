#pragma once

class CommandLine;

// The one thing a launcher process does, chosen at start-up from the options (and the deletion
// test's variable). When several are asked for, the first in this order wins.
enum class Road {
    SkinCapture,
    InstanceListing,
    ImportOnly,
    Smoke,
    MockShots,
    SmokeLaunch,
    SmokeInstall,
    DeletionTest, // HALVORAN_DELETE_TEST set and no option above
    Window,       // the player's window, or its timed capture
};

Road chooseRoad(const CommandLine &commandLine);

// The tours and self-tests that create, change or delete instances and settings. They run only
// on a data folder named with --dir, never on the player's own.
bool changesTestData(Road road);
