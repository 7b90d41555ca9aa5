#pragma once

#include <QString>

class HomeWindow;

// The first screenshot tour (--mock-shots DIR): fake states of the real window (a game running,
// made-up accounts and Discord link, an update on offer, every status chip) saved as PNG files,
// then the second tour. Its common preparation also serves the other tours and tests that an
// environment switch (HALVORAN_MOCK_314_ONLY, _MULTI_ONLY, _SYNC_ONLY, _ACCOUNT_ONLY, first set
// wins) runs alone instead. Returns 0 when every picture of both tours was saved, else 7; a
// tour run alone returns its own result. GUI thread; the tour waits in nested event loops.
namespace FirstTour {

int run(HomeWindow &window, const QString &outDir, const QString &skinPng);

} // namespace FirstTour
