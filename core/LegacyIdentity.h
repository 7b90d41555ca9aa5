#pragma once

// Gives this launcher the installation id the previous launcher had, so services keyed on that
// id see the same installation. The id lives under "Halvoran/LauncherInstanceId" in each
// launcher's settings store. HALVORAN_IDENTITY_DRYRUN (set means on) makes it write nothing and
// only log what it would do.
//
// GUI thread, at start-up.
namespace LegacyImport {

// True when the old id was (or in a dry run would have been) taken over: this launcher had
// none and the previous launcher had one.
bool carryOverIdentity();

} // namespace LegacyImport
