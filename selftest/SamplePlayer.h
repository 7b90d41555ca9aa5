#pragma once

#include <QString>

// The sample player the screenshot tours and the self-tests show as signed in. Made up: no
// such Minecraft account exists.
namespace SamplePlayer {

inline QString uuid()
{
    return QStringLiteral("5a3f0c9e2b7d4e61a8c94f0d3b6e2a17");
}

inline QString name()
{
    return QStringLiteral("Ari");
}

} // namespace SamplePlayer
