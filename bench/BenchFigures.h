#pragma once

#include <QList>
#include <QString>

// How the benchmark programs print their figures.

// One line on standard output, flushed at once.
void printLine(const QString &line);

double megabytes(qint64 bytes);

// CPU time (user and system) of this process, all its threads; and of the child processes it
// has waited for. Negative where the system does not tell.
double processCpuSeconds();
double childrenCpuSeconds();

// Values of repeated runs of one measurement.
class Samples
{
public:
    void add(double value) { m_values.append(value); }
    bool isEmpty() const { return m_values.isEmpty(); }
    double best() const;
    double median() const;

private:
    QList<double> m_values;
};

// "; <x> x <name> (best to best), <y> x (median to median)", or nothing without a comparison.
QString ratioText(const Samples &run, const Samples &comparison, const QString &name);
