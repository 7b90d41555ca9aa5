#pragma once

#include <QString>

class QTemporaryDir;

// The toolkit's offscreen platform on a 1920x1080 desktop screen, for QT_QPA_PLATFORM: the
// platform's own default screen is smaller than the window, which would then open shrunk.
QString offscreenDesktopPlatform();

// Points this process's user folders (application data, home, cache, configuration) into root,
// runs the toolkit offscreen on a desktop-sized screen and sends the services to a closed
// loopback port, so a benchmark that builds the window reads and writes nothing of the user's
// and reaches no service. Call it before the application object exists.
void isolateInto(const QTemporaryDir &root);
