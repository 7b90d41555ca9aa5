#include "BenchFigures.h"

#include <algorithm>
#include <cstdio>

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

double Samples::best() const
{
    return *std::min_element(m_values.cbegin(), m_values.cend());
}

double Samples::median() const
{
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
