#pragma once

// The launcher's start-up: sets the process up, parses the command line and takes one road:
// the skin capture, the instance listing, the import-only run, a window self-test, or normal
// use with the main window. Returns the process exit code.
namespace Startup {

int run(int argc, char **argv);

} // namespace Startup
