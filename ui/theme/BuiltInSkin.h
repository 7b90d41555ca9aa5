#pragma once

#include <QImage>

// The skin shown for a player whose own skin is not known (yet): decoded once for the process,
// since the skin view, the accounts and the faces all start from it. GUI thread only.
QImage builtInSkin();
