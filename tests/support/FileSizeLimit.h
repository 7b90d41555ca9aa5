#pragma once

#include <QByteArray>

#include <functional>
#include <optional>

// A full disk, played by a child process: work runs in a fork of the test whose files may not
// grow past limitBytes (RLIMIT_FSIZE, with SIGXFSZ ignored), so every write beyond it fails
// with EFBIG as it would with ENOSPC. Nothing the child changes in memory reaches the test;
// what work returns comes back through a pipe. Nothing when the child did not end normally.
std::optional<QByteArray> runWithFileSizeLimit(qint64 limitBytes,
                                               const std::function<QByteArray()> &work);
