/*
 * Each report passes through setStatus(), which counts it in m_statusSerial and puts it on the
 * chip. The delayed timers compare that count, so they act only on the status they were started
 * for. setProgress() turns task lines into Working statuses by way of m_progressMemory and draws
 * the task bar itself, while toasts run apart from both on their own timer. The words of a task
 * holding the window are asked from BusyLocks afresh each time they are needed. m_closing shuts
 * setStatus() altogether until dropClosingStatus() or a new closing sentence opens it.
 */
#include "ui/window/StatusController.h"

#include "ui/logic/BusyLocks.h"
#include "ui/logic/LoneWords.h"
#include "ui/logic/StatusRules.h"
#include "ui/theme/IconCache.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/StatusChip.h"

#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int toastShownMs = 2800;
constexpr int toastBottomMargin = 28;
// Serves both uses of settleLater(): the wait before a status is cleared and the time other news
// gets before the held words return.
constexpr int statusClearDelayMs = 6000;

} // namespace

StatusController::StatusController(QWidget *window, const BusyLocks *locks)
    : m_window(window)
    , m_locks(locks)
{
    m_toastTimer.setSingleShot(true);
    m_toastTimer.setInterval(toastShownMs);
}

StatusController::~StatusController() = default;

StatusChip *StatusController::buildChip(QWidget *topBar)
{
    m_chip = new StatusChip(topBar);
    m_chip->hide();
    return m_chip;
}

QFrame *StatusController::buildTaskBar(QWidget *parent)
{
    m_taskBar = new QFrame(parent);
    m_taskBar->setObjectName(u"halvoranTaskBar"_s);
    auto *row = new QHBoxLayout(m_taskBar);
    row->setContentsMargins(28, 10, 28, 12);
    row->setSpacing(14);
    auto *icon = new QLabel(m_taskBar);
    icon->setPixmap(iconPixmap(u"download"_s, accentLightColor, 18, 2.0));
    row->addWidget(icon);
    m_taskLabel = new QLabel(m_taskBar);
    m_taskLabel->setObjectName(u"halvoranRowName"_s);
    m_taskLabel->setTextFormat(Qt::PlainText); // task lines name instances and projects
    // The stretch gives the label all the width that the icon and the fixed bar leave.
    row->addWidget(m_taskLabel, 1);
    m_taskProgress = new QProgressBar(m_taskBar);
    m_taskProgress->setTextVisible(false);
    m_taskProgress->setFixedWidth(280);
    row->addWidget(m_taskProgress);
    m_taskBar->hide();
    return m_taskBar;
}

void StatusController::buildToast(QWidget *central)
{
    m_toast = new QLabel(central);
    m_toast->setObjectName(u"halvoranToast"_s);
    m_toast->setTextFormat(Qt::PlainText); // toasts name instances, accounts and projects
    // The sheet's padding spaces the text; the label's own indent from a frame would narrow its
    // lines below the width the text is fitted to.
    m_toast->setIndent(0);
    m_toast->hide();
    // The label is the receiver, so the connection ends with it if the window deletes the toast
    // before the timer goes.
    connect(&m_toastTimer, &QTimer::timeout, m_toast, &QLabel::hide);
}

void StatusController::setStatus(const QString &text)
{
    setStatus(text, classifyStatusText(text));
}

void StatusController::setStatus(const QString &text, StatusKind kind)
{
    // Reported after the words of a close that waits, news would hide that the window waits.
    if (!m_chip || m_closing)
        return;
    // Counted before the clearing branch, so that clearing also voids a timer still pending for
    // the status before it.
    ++m_statusSerial;
    const QString held = heldWords();
    if (statusTextClearsStatus(text)) {
        if (held.isEmpty()) {
            clearChip();
        } else {
            m_chip->setState(StatusKind::Working, held);
            m_chip->show();
        }
        return;
    }
    // Only the shown words change: a crash text with exit code 1 reads "Game crashed · exit 1",
    // while the kind was settled by the caller.
    QString shown = text;
    if (const std::optional<QString> exitCode = crashExitCode(text))
        shown = tr("Game crashed · exit %1").arg(*exitCode);
    m_chip->setState(kind, shown);
    m_chip->show();
    // Work in progress is the tasks' own word; anything else passes while one holds the window.
    if (!held.isEmpty() && kind != StatusKind::Working)
        settleLater(false);
}

void StatusController::setClosingStatus(const QString &sentence, const QString &name,
                                        const QString &nameless)
{
    // Lifted first, since setStatus() drops everything while it is set; a second closing sentence
    // could not replace the first otherwise.
    m_closing = false;
    setStatus(sentence.arg(name), StatusKind::Working);
    if (m_chip)
        m_chip->letNameGiveWay(sentence, name, nameless);
    m_closing = true;
}

void StatusController::dropClosingStatus()
{
    // Has to come before the setStatus() below, which would return at its guard and leave the
    // closing words standing.
    m_closing = false;
    setStatus(QString());
}

void StatusController::setProgress(bool active, const QString &line, int done, int total)
{
    if (!m_taskBar)
        return;
    m_taskBar->setVisible(active);
    if (active) {
        // A negative percent means the line is shown as it is; otherwise a head "Downloading" with
        // 40 becomes "Downloading 40%".
        const ProgressStep step = m_progressMemory.advance(line, done, total);
        if (!step.consoleLine.isEmpty())
            Q_EMIT progressStep(step.consoleLine);
        if (step.showStatus) {
            setStatus(step.percent < 0 ? line : tr("%1 %2%").arg(step.head).arg(step.percent),
                      StatusKind::Working);
        }
    } else {
        // Forgets the finished task's steps, so the next one is not measured against them. Only a
        // Working status is cleared below, which leaves a failure or other result on the chip when
        // the bar goes.
        m_progressMemory.reset();
        // The words of a task still holding the window come back in its place.
        if (m_chip && m_chip->kind() == StatusKind::Working)
            setStatus(QString());
    }
    // An empty line keeps the label's last text, as when the bar is merely hidden. The room is the
    // window's width less 360, so 1000 gives 640, and it never falls below 120; the tooltip keeps
    // the whole line.
    if (!line.isEmpty()) {
        const int room = std::max(m_window->width(), 480) - 360;
        m_taskLabel->setText(m_taskLabel->fontMetrics().elidedText(line, Qt::ElideRight, room));
        m_taskLabel->setToolTip(plainToolTip(line));
    }
    if (total < 1) {
        // A range of 0 to 0 makes QProgressBar show its busy animation instead of a share.
        m_taskProgress->setRange(0, 0);
    } else {
        m_taskProgress->setRange(0, total);
        m_taskProgress->setValue(done);
    }
}

void StatusController::showToast(const QString &text)
{
    if (!m_toast)
        return;
    m_toast->setWordWrap(true);
    // The sheet gives the toast its font and padding, which decide what fits in it.
    m_toast->ensurePolished();
    m_toast->setFixedWidth(toastWidthFor(m_window->width()));
    const QString said =
        toastNeedsGenericText(text) ? tr("Something went wrong. Try again.") : text;
    // Read only after the polish and the fixed width, as both decide it. The difference between
    // width and room is the padding, which is added back below: 400 wide with room 360 leaves 40,
    // so a text narrowed to 300 makes a toast of 340.
    const int room = m_toast->contentsRect().width();
    const QString shown = fittedToastText(said, m_toast->font(), room);
    m_toast->setText(shown);
    // A narrower toast rather than one word alone on its last line.
    m_toast->setFixedWidth(m_toast->width() - room
                           + widthWithoutLoneWord(shown, m_toast->font(), room));
    placeToast();
    m_toast->show();
    // No layout keeps the toast clear of its siblings, so it has to be lifted above them each
    // time.
    m_toast->raise();
    // Starting a running timer begins it anew: a toast that comes 2000 ms after another stays
    // until 4800.
    m_toastTimer.start();
}

void StatusController::clearStatusLater()
{
    settleLater(true);
}

QString StatusController::heldWords() const
{
    return m_locks ? m_locks->newestWords() : QString();
}

void StatusController::settleLater(bool clear)
{
    // The serial is copied now and compared when the time is up: if 7 was captured and another
    // status has made it 8, nothing happens. With this as context the call is dropped if the
    // controller is gone.
    QTimer::singleShot(statusClearDelayMs, this, [this, clear, serial = m_statusSerial] {
        if (serial != m_statusSerial)
            return;
        // Asked at the end of the wait, as the task may have finished or another begun. The words
        // go up as Working, which starts no further timer.
        if (const QString held = heldWords(); !held.isEmpty())
            setStatus(held, StatusKind::Working);
        else if (clear)
            setStatus(QString());
    });
}

void StatusController::clearChip()
{
    m_chip->setState(StatusKind::Hidden, QString());
    m_chip->hide();
}

void StatusController::placeToast()
{
    // Sizes the height to the wrapped text before the position is worked out from it. A toast 340
    // wide in a window of 1000 lands at x 330.
    m_toast->adjustSize();
    m_toast->move((m_window->width() - m_toast->width()) / 2,
                  m_window->height() - m_toast->height() - toastBottomMargin);
}
