#pragma once

#include <QString>

#include <optional>

// The window's rules for status and toast texts: which kind a status text shows as, which texts
// never reach the player because they carry a web address or the network layer's own wording,
// and how wide the toast is. Free functions; any thread.

// The kind (a StatusKind value, 1 to 5) of a status text passed without one; the first rule
// that matches wins, errors before running before working before done.
int classifyStatusText(const QString &text);
// Empty texts and texts with a web address or raw network wording clear the status instead.
bool statusTextClearsStatus(const QString &text);
// The exit code of a "closed (exit N)" text, which then shows as a crash.
std::optional<QString> crashExitCode(const QString &text);
// Toasts with a web address or raw network wording show a generic text instead.
bool toastNeedsGenericText(const QString &text);
// The toast's width in a window of this width.
int toastWidthFor(int windowWidth);
