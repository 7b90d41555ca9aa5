#pragma once

class QTemporaryDir;

// Points this process's user folders (application data, home, cache, configuration) into root,
// runs the toolkit offscreen and sends the services to a closed loopback port, so a benchmark
// that builds the window reads and writes nothing of the user's and reaches no service. Call it
// before the application object exists.
void isolateInto(const QTemporaryDir &root);
