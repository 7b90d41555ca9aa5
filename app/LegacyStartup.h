#pragma once

#include <QString>

class CommandLine;

// What start-up does with the previous launcher's data before the instance listing or the main
// window. GUI thread, before the event loop.
namespace LegacyStartup {

// The one-time import, logged as "LEGACY_IMPORT <summary>" when it ran.
void importOnce(const QString &legacyDir);

// For the window roads: the one-time import, the reconcile pass and the identity carry-over,
// unless this is the screenshot tour, the import is switched off, or a data folder was given
// without a previous launcher's folder (a private world such as a test's).
void runForWindowRoads(const CommandLine &commandLine);

} // namespace LegacyStartup
