#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QString>
#include <QStringList>

// The texts of a browse result card that come from Modrinth's numbers, dates and categories.
// Free functions; any thread.

// 999, 1.2k, 12k, 1000k, 1.2M, 12M: one decimal below ten thousand and below ten million.
QString formatCompactCount(qint64 count);

// How long ago an ISO 8601 date-time was, counted in midnights passed up to now ("today",
// "yesterday", "%1 days ago", "1 month ago", ...); a date in the future is "today" and an
// unreadable one gives an empty text.
QString formatRelativeDays(const QString &isoText, const QDateTime &now);

// The chips of a project's display categories: loader and platform names left out, "-" read as
// a space, the first letter upper-cased, at most four.
QStringList categoryChips(const QJsonArray &categories);
