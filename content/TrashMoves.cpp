/*
 * Runs moves into the trash on workers and keeps, by path, the files at work. moveIn() enters the
 * path, starts the worker and leaves the rest to finish(), which takes the path out, calls done
 * and then signals. stopAll() reaches a worker only through its shared flag; enter() and leave()
 * keep the same books for work done elsewhere, without a flag.
 */
#include "content/TrashMoves.h"

#include "content/ContentTrash.h"
#include "core/BackgroundTask.h"

#include <QFileInfo>

#include <algorithm>

TrashMoves::TrashMoves(QObject *parent)
    : QObject(parent)
{
}

TrashMoves::~TrashMoves() = default;

bool TrashMoves::moveIn(const QString &path, const QString &gameDir, Done done)
{
    if (isMoving(path))
        return false;
    enter(path, gameDir);
    // Shared by m_stops and the worker, so the flag stays valid whichever lets go first.
    const auto stop = std::make_shared<std::atomic_bool>(false);
    m_stops.insert(path, stop);
    const Work move =
        m_testWork
            ? m_testWork
            : [](const QString &file, const QString &folder, const Platform::StopAsked &stopAsked) {
                  Outcome outcome;
                  outcome.moved =
                      ContentTrash(folder).moveIn(file, nullptr, &outcome.reason, stopAsked);
                  return outcome;
              };
    const auto work = [move, path, gameDir, stop] {
        Outcome outcome = move(path, gameDir, [stop] { return stop->load(); });
        // A stop asked too late doesn't count: with the file moved and the flag set, moved is true
        // and stopped false.
        outcome.stopped = !outcome.moved && stop->load();
        return outcome;
    };
    if (m_finishFirst) {
        // work() runs here, while the capture is being built; only finish() waits for the event
        // loop.
        QMetaObject::invokeMethod(
            this,
            [this, path, done = std::move(done), outcome = work()] { finish(path, done, outcome); },
            Qt::QueuedConnection);
        return true;
    }
    runInBackground<Outcome>(this, work,
                             [this, path, done = std::move(done)](const Outcome &outcome) {
                                 finish(path, done, outcome);
                             });
    return true;
}

void TrashMoves::finish(const QString &path, const Done &done, const Outcome &outcome)
{
    // The file has settled before anyone is told, so a reload shows where it is.
    m_gameDirs.remove(path);
    m_stops.remove(path);
    done(outcome);
    Q_EMIT changed();
}

void TrashMoves::enter(const QString &path, const QString &gameDir)
{
    m_gameDirs.insert(path, gameDir);
    Q_EMIT changed();
}

void TrashMoves::leave(const QString &path)
{
    // A path that isn't at work is ignored without a signal.
    if (m_gameDirs.remove(path) > 0)
        Q_EMIT changed();
}

void TrashMoves::stopAll()
{
    // Only sets flags and returns; the paths stay at work until each move ends in finish().
    for (const auto &stop : std::as_const(m_stops))
        stop->store(true);
}

bool TrashMoves::anyIn(const QString &gameDir) const
{
    return std::any_of(m_gameDirs.cbegin(), m_gameDirs.cend(),
                       [&gameDir](const QString &at) { return at == gameDir; });
}

QStringList TrashMoves::fileNames() const
{
    QStringList names;
    for (auto it = m_gameDirs.cbegin(); it != m_gameDirs.cend(); ++it)
        names.append(QFileInfo(it.key()).fileName());
    return names;
}

QString TrashMoves::refusal(const QString &fileName, Later later)
{
    const QString refused = tr("%1 is still being removed.").arg(fileName);
    return later == Later::TryAgain ? refused + u' ' + tr("Try again in a moment.") : refused;
}

QString TrashMoves::instanceRefusal(const QString &instanceName)
{
    return tr("A file of %1 is still being removed. Try again in a moment.").arg(instanceName);
}

void TrashMoves::setWorkForTesting(Work work, bool finishFirst)
{
    m_testWork = std::move(work);
    m_finishFirst = finishFirst;
}
