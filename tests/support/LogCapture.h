#pragma once

#include <QStringList>
#include <QtGlobal>

// Keeps every message logged while it lives (and still passes each to the handler it replaced),
// so a test can show what reached the log, or that a secret did not. One at a time; GUI thread.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    // The first line holding one of the texts, or empty; empty texts are skipped.
    QString lineContainingAny(const QStringList &texts) const;

private:
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};
