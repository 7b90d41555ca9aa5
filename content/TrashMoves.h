#pragma once

#include "platform/Platform.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

// The content files on their way into a game folder's trash: removals, and the old files that
// updates put aside. A file on another disk than its game folder is copied there, which for a
// large jar takes seconds, so each move runs on a worker of its own. Until it ends, the file is
// still in its folder: its row waits, a Play of its instance would load it, and a close would cut
// the copy short and leave it there, unless the move is stopped first (stopAll).
//
// Owned by the window's content services; GUI thread. A move that ends after this is gone tells
// nothing.
class TrashMoves : public QObject
{
    Q_OBJECT

public:
    struct Outcome {
        bool moved = false;
        bool stopped = false; // stopAll() ended it: the file is whole where it was
        QString reason;       // for the player, when not moved
    };
    using Done = std::function<void(const Outcome &outcome)>;
    // What a move does on its worker.
    using Work = std::function<Outcome(const QString &path, const QString &gameDir,
                                       const Platform::StopAsked &stopAsked)>;

    // Whether an act refused during a move can be done once the move has ended.
    enum class Later { Pointless, TryAgain };

    explicit TrashMoves(QObject *parent = nullptr);
    ~TrashMoves() override;

    // Moves path into gameDir's trash on a worker; done follows on this thread. False, and no
    // done, while path is at work already.
    bool moveIn(const QString &path, const QString &gameDir, Done done);
    // Work of another owner that counts as a move of path until leave(path).
    void enter(const QString &path, const QString &gameDir);
    void leave(const QString &path);

    // Asks every move of moveIn under way to stop: a copy to another disk ends before the file
    // is placed in the trash, leaving it whole where it was and nothing of it in the trash, and
    // its done tells so; a move further along goes to its end. Work of other owners goes on.
    void stopAll();

    bool isMoving(const QString &path) const { return m_gameDirs.contains(path); }
    // Whether a file of gameDir is at work.
    bool anyIn(const QString &gameDir) const;
    bool isEmpty() const { return m_gameDirs.isEmpty(); }
    // The file names at work, in no particular order.
    QStringList fileNames() const;
    // The game folder of each file at work, by the file's path.
    const QHash<QString, QString> &atWork() const { return m_gameDirs; }

    // The words refusing an act on a file at work, one family for every act: "x.jar is still
    // being removed.", and where the act can be done once the file has gone, "Try again in a
    // moment." after it.
    static QString refusal(const QString &fileName, Later later);
    // The same for an act on a whole instance, which can be done once the file has gone.
    static QString instanceRefusal(const QString &instanceName);

    // For tests: replaces what each later move does on its worker (ContentTrash::moveIn); with
    // finishFirst it runs before moveIn returns, as a worker quicker than anything after the
    // press would, and done still follows through the event loop. An empty work is the real
    // one.
    void setWorkForTesting(Work work, bool finishFirst);

Q_SIGNALS:
    // A move began or ended.
    void changed();

private:
    void finish(const QString &path, const Done &done, const Outcome &outcome);

    QHash<QString, QString> m_gameDirs;                        // by path at work
    QHash<QString, std::shared_ptr<std::atomic_bool>> m_stops; // by path of moveIn's moves
    Work m_testWork;
    bool m_finishFirst = false;
};
