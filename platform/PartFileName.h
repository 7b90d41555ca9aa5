#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The name of the launcher's own half-written files. A download, an extracted file or a move
// across volumes is written beside its target under a fresh name, ".halvoran-" with 16 random
// hexadecimal digits and ".part", and renamed over the target once whole. No player or other
// program makes such names (a pack may not write ".halvoran-" names at all), so a start can
// remove what an ended run left (core/PartFiles) without ever touching a player's own
// "notes.part"; two processes fetching the same file never share one. The name does not grow
// with the target's, so it fits wherever the target does. Free functions; any thread.
namespace PartFiles {

// A fresh part-file path in the folder of target.
QString pathBeside(const QString &target);

// True for exactly the names pathBeside makes.
bool isPartFileName(QStringView fileName);

// Makes every later name carry these digits instead of random ones, so a test can put something
// where a download will write; nullopt unpins. For tests only.
void pinRandomPartForTesting(std::optional<quint64> digits);

} // namespace PartFiles
