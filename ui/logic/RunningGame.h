#pragma once

#include "core/Account.h"
#include "launch/GameLauncher.h"

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTextDocument>

// One game run of this launcher process as the main window keeps it: from the start of its
// launch to some time after its end. A default record has no launcher and no process; the play
// flow fills the rest. Destroying the record deletes its console document. GUI thread.
struct RunningGame {
    RunningGame() = default;
    ~RunningGame();
    RunningGame(const RunningGame &) = delete;
    RunningGame &operator=(const RunningGame &) = delete;

    // The newest game lines a run keeps (the log files and the closed dialog read them).
    static constexpr int keptLines = 400;

    // Appends one already redacted game line, dropping the oldest beyond keptLines.
    void addLine(const QString &redactedLine);

    int number = 0; // 1 for the first run of this process; never reused
    QString instanceId;
    QString instanceName;
    QString gameDir;
    Account account; // a copy: later account changes do not reach a running game
    QPointer<GameLauncher> launcher; // null once the game has exited
    QPointer<QTextDocument> console; // this run's own lines, untagged
    QStringList lines;               // the newest keptLines game lines, redacted, oldest first
    qint64 startedAtMs = 0;
    bool alive = true;
    int exitCode = 0;
    QPixmap icon;
    QColor tagColor;
    bool stopRequested = false; // the player stopped it: its end is no crash
};

// The run's colour in the shared console: four colours in turn by run number.
QColor runTagColor(int number);

// "#<number> <instance> · <player>"
QString runningGameLabel(const RunningGame &run);
