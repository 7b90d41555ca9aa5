#pragma once

#include "ui/logic/ProgressMemory.h"
#include "ui/logic/StatusKind.h"

#include <QObject>
#include <QTimer>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

class BusyLocks;
class StatusChip;

// The window's status channels: the status chip of the top bar, the task bar with its progress
// and the toast. Every feature of the window reports to this one object; texts with web addresses
// or raw network wording never reach the player (ui/logic/StatusRules). While a task holds the
// window (BusyLocks), its words say why the buttons are locked: other news is shown for a while
// and then gives way to them again, and a cleared status shows them at once. The words of a close
// that waits give way to nothing.
//
// A member of the main window (no Qt child of it), which hands it the parents of its widgets
// while it builds itself; the widgets belong to the window. Until a widget is built, reports to
// it are dropped. GUI thread only.
class StatusController : public QObject
{
    Q_OBJECT

public:
    // window: whose size places the toast and elides the task line; locks: the tasks holding
    // the window, null for none. Neither is owned; both outlive this.
    explicit StatusController(QWidget *window, const BusyLocks *locks = nullptr);
    ~StatusController() override;

    StatusChip *buildChip(QWidget *topBar);
    QFrame *buildTaskBar(QWidget *parent);
    // The toast floats over central, outside every layout.
    void buildToast(QWidget *central);

    // The kind follows from the text (StatusRules).
    void setStatus(const QString &text);
    void setStatus(const QString &text, StatusKind kind);
    // The words of a close that waits, a sentence naming name (%1): where the chip is short,
    // the name gives way and the sentence's other words stay whole, or nameless is said where no
    // letter of the name has room (StatusChip::letNameGiveWay). They stay the status until the
    // window goes, whatever is reported after them, or the close is refused.
    void setClosingStatus(const QString &sentence, const QString &name, const QString &nameless);
    // The close was refused: the status is free again, and shows the held words or nothing.
    void dropClosingStatus();
    // Active shows the task bar with the line and a bar 0..total at done (total 0: busy);
    // inactive hides it and clears a Working status, or shows the held words in its place.
    void setProgress(bool active, const QString &line, int done, int total);
    // Shows the text for its full time; a later toast replaces it and starts afresh.
    void showToast(const QString &text);
    // Clears the status after a while unless another has been set meanwhile: a later report (a
    // launch, a running game, a failure) is never cut short by an earlier one's timer. The words
    // of a task that still holds the window take its place instead.
    void clearStatusLater();

    // What the channels show, read-only.
    const StatusChip *chip() const { return m_chip; }
    const QFrame *taskBar() const { return m_taskBar; }
    const QProgressBar *taskProgress() const { return m_taskProgress; }
    const QLabel *toast() const { return m_toast; }

Q_SIGNALS:
    // A coarse progress step worth a console line: one per tenth and per new phase.
    void progressStep(const QString &line);

private:
    // The words of the newest task holding the window; empty when none.
    QString heldWords() const;
    // After the status's time, unless another has been set meanwhile, the held words come back;
    // with none, clear says whether the status goes or stays.
    void settleLater(bool clear);
    void clearChip();
    void placeToast();

    QWidget *m_window;
    const BusyLocks *m_locks;
    StatusChip *m_chip = nullptr;
    QFrame *m_taskBar = nullptr;
    QLabel *m_taskLabel = nullptr;
    QProgressBar *m_taskProgress = nullptr;
    QLabel *m_toast = nullptr;
    // One toast at a time: every toast restarts it, so each stays its full time.
    QTimer m_toastTimer;
    ProgressMemory m_progressMemory;
    // Counts the statuses set, so that a delayed clear knows whether its status is still shown.
    quint64 m_statusSerial = 0;
    bool m_closing = false; // the chip shows the words of a close that waits
};
