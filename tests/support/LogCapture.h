#pragma once

#include <QStringList>

// Records every message of the toolkit's message log while it lives (and still passes them on
// to the previous handler), so a test can prove that no secret was ever written to a log.
// One at a time; GUI thread tests.
class LogCapture
{
public:
    // Messages that start with quietPrefix (none when empty) are recorded but not passed on:
    // thousands of expected lines would bury the test's own output.
    explicit LogCapture(const QString &quietPrefix = {});
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // The first of secrets found in any line, or an empty text.
    QString findAny(const QStringList &secrets) const;
};
