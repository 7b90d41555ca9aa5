#pragma once

#include <QString>

#include <optional>

// The trimmed address when what the player typed looks like an e-mail address (something, "@",
// a domain with a dot and at least two characters after it, no blanks), else nothing. Any thread.
std::optional<QString> acceptedEmailAddress(const QString &typed);
