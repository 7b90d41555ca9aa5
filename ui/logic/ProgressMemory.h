#pragma once

#include <QString>

// What one progress report of the task bar asks for: a console step and a status text.
struct ProgressStep {
    QString consoleLine; // empty: nothing goes to the console
    bool showStatus = false;
    QString head;     // the line's first word
    int percent = -1; // -1: the status is the whole line, without a percentage
};

// Remembers the coarse progress steps already written to the console, so that a long install
// leaves one line per ten percent and per new phase instead of one per file. Plain value; the
// window owns one and calls it on the GUI thread.
class ProgressMemory
{
public:
    // An active report with a non-empty line. With a total the step is written when the tens
    // digit of the percentage or the first word changed; without one, when the line changed.
    ProgressStep advance(const QString &line, int done, int total);
    // The task ended: the next report starts afresh.
    void reset();

    QString lastLine() const { return m_lastLine; }
    int lastDecile() const { return m_lastDecile; }

private:
    QString m_lastLine;
    int m_lastDecile = -1;
};
