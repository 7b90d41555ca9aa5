/*
 * Turns raw measurements into printable figures: CPU time is a running total, so a caller takes
 * the difference of two readings, while Samples gathers repeated runs and reduces them to the best
 * and median values that ratioText compares.
 */
#include "BenchFigures.h"

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace Qt::StringLiterals;

void printLine(const QString &line)
{
    std::fputs(qPrintable(line + u'\n'), stdout);
    std::fflush(stdout);
}

double megabytes(qint64 bytes)
{
    return double(bytes) / 1e6;
}

#ifdef Q_OS_UNIX
namespace {

double cpuSecondsOf(int who)
{
    rusage usage{};
    if (getrusage(who, &usage) != 0)
        return -1;
    const auto seconds = [](const timeval &time) {
        return double(time.tv_sec) + double(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace

double processCpuSeconds()
{
    return cpuSecondsOf(RUSAGE_SELF);
}

double childrenCpuSeconds()
{
    return cpuSecondsOf(RUSAGE_CHILDREN);
}
#else
double processCpuSeconds()
{
    return -1;
}

double childrenCpuSeconds()
{
    return -1;
}
#endif

double Samples::best() const
{
    // Best means smallest, so samples are costs such as seconds; at least one value must have been
    // added.
    return *std::min_element(m_values.cbegin(), m_values.cend());
}

double Samples::median() const
{
    // Sorts a copy, so the runs keep their order; an even count takes the upper middle value: 1,
    // 2, 3, 4 gives 3.
    QList<double> sorted = m_values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
}

QString ratioText(const Samples &run, const Samples &comparison, const QString &name)
{
    if (comparison.isEmpty())
        return {};
    return u"; %1 x %2 (best to best), %3 x (median to median)"_s
        .arg(run.best() / comparison.best(), 0, 'f', 2)
        .arg(name)
        .arg(run.median() / comparison.median(), 0, 'f', 2);
}
