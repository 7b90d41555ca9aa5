#pragma once

#include "ui/logic/RunningGame.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

// The game runs of this launcher process in start order, with their numbering and the rules
// about them: which count as running, when shared-console lines carry a "#n" tag, and which
// finished runs are dropped. The registry owns the records. GUI thread.
class RunningGames
{
public:
    RunningGames() = default;
    ~RunningGames();
    RunningGames(const RunningGames &) = delete;
    RunningGames &operator=(const RunningGames &) = delete;

    // Finished runs kept next to the running ones.
    static constexpr int keptFinished = 6;

    // Numbers the run (the next free number, never reused), gives it its tag colour and lists
    // it. Returns the listed record.
    RunningGame *add(std::unique_ptr<RunningGame> run);
    // Unlists a run whose launch failed and hands it back; null when it is not listed.
    std::unique_ptr<RunningGame> take(const RunningGame *run);

    // The runs in start order; the registry keeps owning them.
    const QList<RunningGame *> &runs() const { return m_runs; }
    QList<RunningGame *>::const_iterator begin() const { return m_runs.cbegin(); }
    QList<RunningGame *>::const_iterator end() const { return m_runs.cend(); }
    int size() const { return static_cast<int>(m_runs.size()); }
    bool isEmpty() const { return m_runs.isEmpty(); }
    // The run with that number, else null.
    RunningGame *find(int number) const;
    bool anyAlive() const;
    int aliveCountFor(const QString &instanceId) const;
    // The numbers of the instance's runs that are alive, in start order.
    QList<int> aliveNumbersFor(const QString &instanceId) const;

    // "#n" once a second game has been started in this process, else empty.
    QString consoleTag(const RunningGame &run) const;

    // Unlists the oldest finished runs beyond keptFinished and hands them to the caller, who
    // keeps them while it still reads them (the run whose exit is being handled may be one).
    std::vector<std::unique_ptr<RunningGame>> pruneFinished();

private:
    QList<RunningGame *> m_runs; // owned
    int m_nextNumber = 1;
};
