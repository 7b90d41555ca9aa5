#pragma once

#include <QByteArray>
#include <QString>

// Writes a file that holds secrets: its folder is created, the file is readable and writable by
// the owner alone from the first byte on, and it is replaced in one step, so a crash leaves the
// old content or the new one. False with a short reason in error when any step fails.
bool writeFileAtomic(const QString &path, const QByteArray &bytes, QString *error = nullptr);
