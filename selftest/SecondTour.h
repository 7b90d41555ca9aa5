#pragma once

#include <QString>

class HomeWindow;
class QPushButton;

// The second screenshot tour: the instance-centred pages on real data of the data folder. It
// copies the mock instance (HALVORAN_MOCK_INSTANCE, else "DevMod") out of the previous
// launcher's folder when needed, shows the rail with a starting game and its tooltip, the
// instance page per content kind, every tab of the options dialog, the new-instance steps and a
// creation, the browse page per content kind and, when asked, an install and a modpack. A
// missing mock instance gives the pages' empty states. HALVORAN_MOCK_INSTALLED_ONLY takes the
// one browse picture of the installed detection instead.
//
// Returns 0 when every picture was saved, else 7 (the installed-only picture: 0 or 1). A
// modpack that does not become an instance is not pictured: a line says why and the picture
// counts as failed. GUI thread; the tour waits in nested event loops, each wait bounded.
namespace SecondTour {

int run(HomeWindow &window, const QString &outDir);

// Milliseconds of the base wait for pages that load from the network, from
// HALVORAN_MOCK_NET_MS' value: a whole number of 1 or more, else 6000.
int networkWaitMs(const QString &value);

// Clicks button, a result card's "Install" or "Create instance", and waits for the install it
// starts to end. Returns an empty text when it ended done (a pack's instance is then shown),
// else what went wrong: another install still running, the install's own message, a press
// that started nothing, the window closed meanwhile, or no end within limitMs.
QString pressAndAwaitInstall(HomeWindow &window, QPushButton *button, int limitMs);

} // namespace SecondTour
