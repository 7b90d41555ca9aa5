#pragma once

#include <QString>
#include <QUrl>

// Where a modpack may put its files and fetch them from. A pack is a stranger's archive: its
// paths are judged the same way on every platform, so a pack that is refused on Windows is
// refused everywhere, and nothing it names may touch the launcher's own files in the game
// folder. Free functions; any thread.
namespace PackPaths {

// True when a "/"-separated relative path may be written below a game folder: every segment a
// portable name (PortableNames::isPortable: not empty, "." or "..", no control or invisible
// characters, nothing Windows forbids or reserves) and no possible short alias ("~1"), and not
// launcher-managed. So no leading "/" and no climbing, while "a..b.txt" is a name like any other.
bool isSafe(const QString &relative);

// The launcher's own files in a game folder: "config/halvoran-wallet.json" and anything whose
// name starts with ".halvoran-", compared as Windows compares names (it would write the same
// file).
bool isLauncherManaged(const QString &relative);

// True when url lies below one of the allowed pack-file hosts (redirected to the fake while the
// services are), compared after the address is parsed: no sub-domains, no user name, https only.
bool isAllowedFileUrl(const QUrl &url);

// The prefixes the allowed hosts' addresses start with, for redirect checks.
QStringList allowedPrefixes();

} // namespace PackPaths
