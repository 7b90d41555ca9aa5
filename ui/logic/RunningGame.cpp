/*
 * Ends a run's console document, bounds its line list and derives its colour and label.
 */
#include "ui/logic/RunningGame.h"

#include <QTextDocument>

#include <array>

using namespace Qt::StringLiterals;

RunningGame::~RunningGame()
{
    // The pointer is null if the document is already gone, and deleting null does nothing.
    delete console.data();
}

void RunningGame::addLine(const QString &redactedLine)
{
    lines.append(redactedLine);
    if (lines.size() > keptLines)
        lines.remove(0, lines.size() - keptLines);
}

QColor runTagColor(int number)
{
    static constexpr std::array<QRgb, 4> palette{0xff9d92f2, 0xff5eead4, 0xfffbbf24, 0xfff48fb1};
    // Stays within 0 to 3 even for number 0, which gives 3.
    const int index = ((number - 1) % 4 + 4) % 4;
    return QColor::fromRgb(palette.at(static_cast<size_t>(index)));
}

QString runningGameLabel(const RunningGame &run)
{
    return u"#%1 %2 · %3"_s.arg(run.number).arg(run.instanceName, run.account.name);
}
