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
    runInBackground<Outcome>(
        this,
        [path, gameDir] {
            Outcome outcome;
            outcome.moved = ContentTrash(gameDir).moveIn(path, nullptr, &outcome.reason);
            return outcome;
        },
        [this, path, done = std::move(done)](const Outcome &outcome) {
            // The file has settled before anyone is told, so a reload shows where it is.
            m_gameDirs.remove(path);
            done(outcome);
            Q_EMIT changed();
        });
    return true;
}

void TrashMoves::enter(const QString &path, const QString &gameDir)
{
    m_gameDirs.insert(path, gameDir);
    Q_EMIT changed();
}

void TrashMoves::leave(const QString &path)
{
    if (m_gameDirs.remove(path) > 0)
        Q_EMIT changed();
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
