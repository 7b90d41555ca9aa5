/*
 * Thins out progress reports by comparing each with the last one. Reports with a total always
 * update the status but reach the console only on a new decile or first word.
 */
#include "ui/logic/ProgressMemory.h"

using namespace Qt::StringLiterals;

namespace {

QString firstWord(const QString &line)
{
    const qsizetype space = line.indexOf(u' ');
    return space < 0 ? line : line.left(space);
}

} // namespace

ProgressStep ProgressMemory::advance(const QString &line, int done, int total)
{
    ProgressStep step;
    if (line.isEmpty())
        return step;
    if (total > 0) {
        // Widened first, because done * 100 overflows an int above about 21 million.
        const int percent = static_cast<int>(qint64(done) * 100 / total);
        const int decile = percent / 10;
        const QString head = firstWord(line);
        if (decile != m_lastDecile || head != firstWord(m_lastLine)) {
            m_lastDecile = decile;
            step.consoleLine = u"%1 %2%"_s.arg(head).arg(percent);
        }
        m_lastLine = line;
        step.showStatus = true;
        step.head = head;
        step.percent = percent;
        return step;
    }
    if (line == m_lastLine)
        return step;
    m_lastLine = line;
    // Makes the next report with a total count as a new decile.
    m_lastDecile = -1;
    step.consoleLine = line;
    step.showStatus = true;
    return step;
}

void ProgressMemory::reset()
{
    m_lastLine.clear();
    m_lastDecile = -1;
}
