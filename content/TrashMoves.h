#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The content files on their way into a game folder's trash: removals, and the old files that
// updates put aside. A file on another disk than its game folder is copied there, which for a
// large jar takes seconds, so each move runs on a worker of its own. Until it ends, the file is
// still in its folder: its row waits, a Play of its instance would load it, and a close would cut
// the copy short and leave it there.
//
// Owned by the window's content services; GUI thread. A move that ends after this is gone tells
// nothing.
class TrashMoves : public QObject
{
    Q_OBJECT

public:
    struct Outcome {
        bool moved = false;
        QString reason; // for the player, when not moved
    };
    using Done = std::function<void(const Outcome &outcome)>;

    explicit TrashMoves(QObject *parent = nullptr);
    ~TrashMoves() override;

    // Moves path into gameDir's trash on a worker; done follows on this thread. False, and no
    // done, while path is at work already.
    bool moveIn(const QString &path, const QString &gameDir, Done done);
    // Work of another owner that counts as a move of path until leave(path).
    void enter(const QString &path, const QString &gameDir);
    void leave(const QString &path);

    bool isMoving(const QString &path) const { return m_gameDirs.contains(path); }
    // Whether a file of gameDir is at work.
    bool anyIn(const QString &gameDir) const;
    bool isEmpty() const { return m_gameDirs.isEmpty(); }
    // The file names at work, in no particular order.
    QStringList fileNames() const;

Q_SIGNALS:
    // A move began or ended.
    void changed();

private:
    QHash<QString, QString> m_gameDirs; // by path at work
};
