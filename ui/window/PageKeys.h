#pragma once

#include <QLatin1StringView>

// The keys of the window's pages, as HomeWindow::showPage and the page table know them; callers
// name a page only through these. The texts are older than the names: "library" is the selected
// instance's page and "instances" the Library of every instance.
namespace PageKey {

inline constexpr QLatin1StringView home{"home"};
// The selected instance: its Play, its content and its actions.
inline constexpr QLatin1StringView instance{"library"};
inline constexpr QLatin1StringView browse{"browse"};
inline constexpr QLatin1StringView newInstance{"create"};
inline constexpr QLatin1StringView settings{"settings"};
inline constexpr QLatin1StringView accounts{"accounts"};
inline constexpr QLatin1StringView console{"console"};
// Every instance as a tile.
inline constexpr QLatin1StringView library{"instances"};

} // namespace PageKey
