#pragma once

#include "ui/logic/StatusKind.h"

#include <QFont>
#include <QString>

#include <optional>

// The window's rules for status and toast texts: which kind a status text shows as, which texts
// never reach the player because they carry a web address or the network layer's own wording,
// and how wide the toast is and what of a text fits in it. Free functions; any thread.

// The kind of a status text passed without one (never Hidden); the first rule that matches
// wins, errors before running before working before done.
StatusKind classifyStatusText(const QString &text);
// Empty texts and texts with a web address or raw network wording clear the status instead.
bool statusTextClearsStatus(const QString &text);
// The exit code of a "closed (exit N)" text, which then shows as a crash.
std::optional<QString> crashExitCode(const QString &text);
// Toasts with a web address or raw network wording show a generic text instead.
bool toastNeedsGenericText(const QString &text);
// The toast's width in a window of this width.
int toastWidthFor(int windowWidth);
// The most lines a toast shows.
constexpr int toastMaxLines = 5;
// The text as a toast of this text width shows it in the font, wrapped at its words: a word
// wider than a line (a long name without blanks) is cut in its middle, and past the last line
// the text is cut with an ellipsis, so none of it runs out of the toast.
QString fittedToastText(const QString &text, const QFont &font, int width);

// What the status chip says when the mod-set check ends: an empty text clears it.
struct ModCheckStatus {
    QString text;
    StatusKind kind = StatusKind::Hidden;
};
// retried: the check retried its download at least once, so an end without a summary means the
// server stayed out of reach. Failures read in the player's words, never as the check's raw
// summary.
ModCheckStatus modCheckEndStatus(bool ok, bool changed, const QString &summary, bool retried);
