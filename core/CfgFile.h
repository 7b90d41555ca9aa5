#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The key=value text files of instances ("instance.cfg", ".halvoran-instance.cfg") and of the
// previous launcher. A line holds a key, "=" and the value; section lines such as "[General]"
// match no key. Stateless and safe on any thread.

// The value of the first line that, trimmed, begins with key followed by "=", trimmed; empty
// when no line holds the key or the file cannot be read. A blank before the "=" is no match.
QString readCfgValue(const QString &path, const QString &key);

namespace CfgFile {

// The file's lines without their line ends, empty ones kept; nothing when it cannot be read or
// is not a regular file, and then error, when given, says why.
std::optional<QStringList> readLines(const QString &path, QString *error = nullptr);

// The value of key in lines read with readLines, by the rule of readCfgValue; for readers that
// look up several keys of one file.
QString value(const QStringList &lines, const QString &key);

// A value as every writer stores it: on one line (line breaks become blanks) and trimmed.
QString cleanValue(const QString &value);

// Replaces the file with text, written as UTF-8 text (line feeds become carriage return and
// line feed pairs on Windows), atomically: on false the old file is untouched.
bool writeText(const QString &path, const QString &text, QString *error = nullptr);

} // namespace CfgFile
