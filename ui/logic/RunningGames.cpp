/*
 * Keeps the runs in a list of raw pointers that it owns. Ownership enters through add and leaves
 * through take or pruneFinished; whatever is still listed is deleted with the registry. The number
 * counter only grows, so removing runs never changes later numbers.
 */
#include "ui/logic/RunningGames.h"

#include <algorithm>

using namespace Qt::StringLiterals;

RunningGames::~RunningGames()
{
    qDeleteAll(m_runs);
}

RunningGame *RunningGames::add(std::unique_ptr<RunningGame> run)
{
    run->number = m_nextNumber++;
    run->tagColor = runTagColor(run->number);
    m_runs.append(run.release());
    return m_runs.last();
}

std::unique_ptr<RunningGame> RunningGames::take(const RunningGame *run)
{
    const qsizetype index = m_runs.indexOf(run);
    if (index < 0)
        return nullptr;
    // The list lets go of the pointer here, so the destructor will not delete it again. The run's
    // number stays used up.
    return std::unique_ptr<RunningGame>(m_runs.takeAt(index));
}

RunningGame *RunningGames::find(int number) const
{
    const auto found = std::find_if(m_runs.begin(), m_runs.end(),
                                    [number](const RunningGame *run) { return run->number == number; });
    return found == m_runs.end() ? nullptr : *found;
}

bool RunningGames::anyAlive() const
{
    return std::any_of(m_runs.begin(), m_runs.end(), [](const RunningGame *run) { return run->alive; });
}

int RunningGames::aliveCountFor(const QString &instanceId) const
{
    return static_cast<int>(aliveNumbersFor(instanceId).size());
}

QList<int> RunningGames::aliveNumbersFor(const QString &instanceId) const
{
    QList<int> numbers;
    for (const RunningGame *run : m_runs) {
        if (run->alive && run->instanceId == instanceId)
            numbers.append(run->number);
    }
    return numbers;
}

QString RunningGames::consoleTag(const RunningGame &run) const
{
    // The counter passes 2 once two runs have been added, so tags stay on after runs are removed.
    if (m_nextNumber > 2 || m_runs.size() >= 2)
        return u"#%1"_s.arg(run.number);
    return {};
}

std::vector<std::unique_ptr<RunningGame>> RunningGames::pruneFinished()
{
    std::vector<std::unique_ptr<RunningGame>> pruned;
    auto finished = std::count_if(m_runs.begin(), m_runs.end(),
                                  [](const RunningGame *run) { return !run->alive; });
    // The index moves only past living runs, because takeAt shifts the next run into place. With
    // eight finished runs the two oldest go and six stay.
    for (qsizetype i = 0; i < m_runs.size() && finished > keptFinished;) {
        if (m_runs.at(i)->alive) {
            ++i;
            continue;
        }
        pruned.emplace_back(m_runs.takeAt(i));
        --finished;
    }
    return pruned;
}
