#pragma once

class CommandLine;

// The instance-listing road: prints the Play menu's instances as "INSTANCE ..." lines, one per
// instance in menu order, and ends without a window. Returns the exit code, always 0.
namespace InstanceListing {

int run(const CommandLine &commandLine);

} // namespace InstanceListing
