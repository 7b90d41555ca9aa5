#include "ui/window/InstanceRail.h"

#include "core/CountedText.h"
#include "ui/logic/InstanceLooks.h"
#include "ui/widgets/RailInstance.h"
#include "ui/widgets/WholeRowScrollArea.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Rail buttons added per turn of the event loop while the rail fills after start-up.
constexpr qsizetype batchSize = 50;
constexpr int buttonSize = 48;
constexpr int buttonSpacing = 6;
// The height one rail button takes: the button and the rail's spacing.
constexpr int buttonPitch = buttonSize + buttonSpacing;

} // namespace

InstanceRail::InstanceRail(std::function<QString()> selectedId,
                           std::function<bool(const QString &)> isRunning, QObject *parent)
    : QObject(parent), m_selectedId(std::move(selectedId)), m_isRunning(std::move(isRunning))
{
}

int InstanceRail::oneButtonHeight()
{
    return buttonSize + 2 * ringRoom;
}

QScrollArea *InstanceRail::buildArea(QWidget *parent)
{
    m_area = new WholeRowScrollArea({.height = buttonSize, .spacing = buttonSpacing, .margin = ringRoom},
                                    parent);
    // Transparent through the window's sheet, which styles every scroll area and its content so;
    // a sheet of its own would be parsed and make its children restyle.
    m_area->setFixedWidth(buttonSize + 2 * ringRoom);
    m_host = new QWidget(m_area);
    m_host->setObjectName(u"halvoranRailInstances"_s);
    m_layout = new QVBoxLayout(m_host);
    m_layout->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
    m_layout->setSpacing(buttonSpacing);
    m_layout->setAlignment(Qt::AlignTop);
    m_area->setWidget(m_host);
    return m_area;
}

QPushButton *InstanceRail::buildMoreButton(QWidget *parent)
{
    m_more = new QPushButton(parent);
    m_more->setObjectName(u"halvoranRailMore"_s);
    m_more->setFixedSize(48, 26);
    m_more->setCursor(Qt::PointingHandCursor);
    m_more->hide();
    connect(m_more, &QPushButton::clicked, this, &InstanceRail::moreClicked);
    // The range changes with the buttons and with the area's height while they overflow, the
    // value with a scroll; a resize of the area or the rail covers the rest.
    m_area->viewport()->installEventFilter(this);
    m_host->installEventFilter(this);
    QScrollBar *bar = m_area->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this] { scheduleMoreUpdate(); });
    connect(bar, &QScrollBar::valueChanged, this, [this] { scheduleMoreUpdate(); });
    return m_more;
}

qsizetype InstanceRail::hiddenCount() const
{
    qsizetype hidden = pendingCount();
    if (!m_area)
        return hidden + m_buttons.size();
    const int top = m_area->verticalScrollBar()->value();
    const int bottom = top + m_area->viewport()->height();
    for (const RailInstance *button : m_buttons) {
        const QRect shown = button->geometry();
        if (shown.top() < top || shown.top() + shown.height() > bottom)
            ++hidden;
    }
    return hidden;
}

bool InstanceRail::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched->parent() == m_host) {
        if (handleKey(static_cast<RailInstance *>(watched), static_cast<QKeyEvent *>(event)))
            return true;
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        // A rail made shorter may have left the selected instance out of view.
        scheduleMoreUpdate(watched == m_area->viewport());
    }
    return QObject::eventFilter(watched, event);
}

bool InstanceRail::handleKey(RailInstance *button, const QKeyEvent *event)
{
    if (event->modifiers() & ~Qt::KeypadModifier)
        return false;
    const qsizetype at = m_buttons.indexOf(button);
    qsizetype to = at;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        to = at - 1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        to = at + 1;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = m_buttons.size() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button->click();
        return true;
    default:
        return false; // Space clicks as on any button
    }
    // At either end the focus stays: the rail is a stop of its own, not a way out of it.
    if (at < 0 || to < 0 || to >= m_buttons.size())
        return true;
    // The rail's area scrolls to the button, as it does to any the keyboard focuses.
    RailInstance *next = m_buttons.at(to);
    next->setFocus(Qt::OtherFocusReason);
    moveTabStop(next);
    return true;
}

void InstanceRail::moveTabStop(RailInstance *button)
{
    if (button == m_tabStop)
        return;
    if (m_tabStop)
        m_tabStop->setFocusPolicy(Qt::NoFocus);
    m_tabStop = button;
    if (!button)
        return;
    button->setFocusPolicy(Qt::TabFocus);
    // At the rail's place in the focus chain: the buttons were made after the sidebar and the
    // top bar.
    QWidget::setTabOrder(m_area, button);
}

void InstanceRail::scheduleMoreUpdate(bool reveal)
{
    m_revealQueued = m_revealQueued || reveal;
    if (!m_more || m_moreUpdateQueued)
        return;
    // After the layout requests of this turn, so the buttons stand where they are shown.
    m_moreUpdateQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_moreUpdateQueued = false;
        if (std::exchange(m_revealQueued, false) && m_tabStop)
            m_area->showRow(m_tabStop);
        updateMore();
    });
}

void InstanceRail::updateMore()
{
    const qsizetype hidden = hiddenCount();
    m_more->setText(u"+%1"_s.arg(hidden));
    m_more->setToolTip(countedText(hidden, tr("%1 more instance: open the Library"),
                                   tr("%1 more instances: open the Library"))
                           .arg(hidden));
    m_more->setAccessibleName(m_more->toolTip());
    m_more->setVisible(hidden > 0);
}

void InstanceRail::rebuild(const QList<Instances::Info> &instances, qsizetype buildNow)
{
    if (!m_layout)
        return;
    const qsizetype kept = std::min(m_buttons.size(), instances.size());
    for (qsizetype i = 0; i < kept; ++i)
        showOnButton(i, instances.at(i));
    // Surplus buttons leave at once; one of them may be the one whose click led here, so it is
    // deleted on the next pass of the event loop.
    while (m_buttons.size() > kept) {
        RailInstance *button = m_buttons.takeLast();
        m_shown.removeLast();
        if (button == m_tabStop)
            moveTabStop(nullptr);
        m_layout->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    m_listed = instances;
    m_nextPending = kept;
    addButtons(buildNow < 0 ? pendingCount() : std::max<qsizetype>(buildNow - kept, 0));
}

void InstanceRail::showOnButton(qsizetype index, const Instances::Info &info)
{
    if (looksAlike(m_shown.at(index), info))
        return;
    RailInstance *button = m_buttons.at(index);
    button->instanceId = info.id;
    button->applyInfo(info);
    m_shown[index] = info;
}

qsizetype InstanceRail::buttonsWithin(int windowHeight)
{
    return std::max(windowHeight, 0) / buttonPitch + 1;
}

void InstanceRail::addButtons(qsizetype count)
{
    count = std::min(count, pendingCount());
    // On a shown rail every button shown lays out the whole rail again, hundreds of buttons a
    // time; the layout waits until the batch is in and then runs once.
    const bool shown = m_host->isVisible();
    m_layout->setEnabled(false);
    for (qsizetype i = m_nextPending; i < m_nextPending + count; ++i) {
        const Instances::Info &info = m_listed.at(i);
        auto *button = new RailInstance(info, m_host);
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        // The button may show another instance after a rebuild: the click names the one it
        // shows then.
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { Q_EMIT instanceClicked(button->instanceId); });
        m_layout->addWidget(button, 0, Qt::AlignHCenter);
        if (shown)
            button->show();
        m_buttons.append(button);
        m_shown.append(info);
    }
    m_layout->setEnabled(true);
    if (shown) {
        m_layout->activate();
        // The scroll area sizes the rail anew only when asked; else a batch would be squeezed
        // into the room of the buttons before it, each button over the next.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(m_area, &request);
    }
    m_nextPending += count;
    syncSelection();
    scheduleMoreUpdate();
}

void InstanceRail::addPendingButtons()
{
    addButtons(batchSize);
    if (pendingCount() > 0)
        QTimer::singleShot(0, this, [this] { addPendingButtons(); });
}

void InstanceRail::syncSelection()
{
    // Only the buttons whose marks change are touched: with hundreds of them, repainting every
    // one on each selection would hold the GUI thread.
    const QString selectedId = m_selectedId();
    RailInstance *selectedButton = nullptr;
    for (RailInstance *button : std::as_const(m_buttons)) {
        const bool checked = button->instanceId == selectedId;
        if (checked && !selectedButton)
            selectedButton = button;
        const double checkValue = checked ? 1.0 : 0.0;
        const bool running = m_isRunning(button->instanceId);
        if (button->isChecked() == checked && button->check.value == checkValue
            && button->running == running)
            continue;
        {
            const QSignalBlocker blocker(button);
            button->setChecked(checked);
        }
        button->check.animation.stop();
        button->check.value = checkValue;
        button->running = running;
        button->update();
    }
    // Tab comes back to the selected instance, unless the player is on the rail; a new Tab stop
    // comes into view.
    if (m_tabStop && m_tabStop->hasFocus())
        return;
    RailInstance *stop = selectedButton ? selectedButton : m_buttons.value(0);
    if (stop == m_tabStop)
        return;
    moveTabStop(stop);
    scheduleMoreUpdate(true);
}
