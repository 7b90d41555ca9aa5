#pragma once

#include "ui/logic/ProgressMemory.h"
#include "ui/logic/StatusKind.h"

#include <QObject>
#include <QTimer>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

class StatusChip;

// The window's status channels: the status chip of the top bar, the task bar with its progress
// and the toast. Every feature of the window reports to this one object; texts with web addresses
// or raw network wording never reach the player (ui/logic/StatusRules).
//
// A member of the main window (no Qt child of it), which hands it the parents of its widgets
// while it builds itself; the widgets belong to the window. Until a widget is built, reports to
// it are dropped. GUI thread only.
class StatusController : public QObject
{
    Q_OBJECT

public:
    // window: whose size places the toast and elides the task line; not owned, outlives this.
    explicit StatusController(QWidget *window);
    ~StatusController() override;

    QWidget *buildChip(QWidget *topBar);
    QFrame *buildTaskBar(QWidget *parent);
    // The toast floats over central, outside every layout.
    void buildToast(QWidget *central);

    // The kind follows from the text (StatusRules).
    void setStatus(const QString &text);
    void setStatus(const QString &text, StatusKind kind);
    // Active shows the task bar with the line and a bar 0..total at done (total 0: busy);
    // inactive hides it and clears a Working status.
    void setProgress(bool active, const QString &line, int done, int total);
    // Shows the text for its full time; a later toast replaces it and starts afresh.
    void showToast(const QString &text);
    // Clears the status after a while unless another has been set meanwhile: a later report (a
    // launch, a running game, a failure) is never cut short by an earlier one's timer.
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
    void clearChip();
    void placeToast();

    QWidget *m_window;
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
};
