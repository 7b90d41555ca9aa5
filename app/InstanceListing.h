#pragma once

class CommandLine;

// The instance-listing road: unless switched off, runs the start-up import, reconcile pass and
// identity carry-over and prints their results; then prints the Play menu's instances as
// "INSTANCE ..." lines, one per instance in menu order, and ends without a window. Returns the
// exit code, always 0.
namespace InstanceListing {

int run(const CommandLine &commandLine);

} // namespace InstanceListing
