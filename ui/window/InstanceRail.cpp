#include "ui/window/InstanceRail.h"

#include "ui/logic/InstanceLooks.h"
#include "ui/widgets/RailInstance.h"

#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Rail buttons added per turn of the event loop while the rail fills after start-up.
constexpr qsizetype batchSize = 50;
// The height one rail button takes: 48 px and the rail's spacing.
constexpr int buttonPitch = 54;

} // namespace

InstanceRail::InstanceRail(std::function<bool(const QString &)> isRunning, QObject *parent)
    : QObject(parent), m_isRunning(std::move(isRunning))
{
}

QWidget *InstanceRail::buildHost(QWidget *parent)
{
    m_host = new QWidget(parent);
    m_host->setObjectName(u"halvoranRailInstances"_s);
    m_layout = new QVBoxLayout(m_host);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(6);
    m_layout->setAlignment(Qt::AlignTop);
    return m_host;
}

void InstanceRail::setSelected(const Instances::Info &instance)
{
    m_selected = instance;
    syncSelection();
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
        Pages::RailInstance *button = m_buttons.takeLast();
        m_shown.removeLast();
        m_layout->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    m_pending = instances.mid(kept);
    addButtons(buildNow < 0 ? m_pending.size() : std::max<qsizetype>(buildNow - kept, 0));
}

void InstanceRail::showOnButton(qsizetype index, const Instances::Info &info)
{
    if (looksAlike(m_shown.at(index), info))
        return;
    Pages::RailInstance *button = m_buttons.at(index);
    button->instanceId = info.id;
    button->applyInfo(info);
    m_shown[index] = info;
}

qsizetype InstanceRail::buttonsOnScreen(const QScreen *screen)
{
    const int height = screen ? screen->availableGeometry().height() : 1440;
    return height / buttonPitch + 1;
}

void InstanceRail::addButtons(qsizetype count)
{
    count = std::min(count, m_pending.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Instances::Info &info = m_pending.at(i);
        auto *button = new Pages::RailInstance(info, m_host);
        // The button may show another instance after a rebuild: the click names the one it
        // shows then.
        connect(button, &QAbstractButton::clicked, this,
                [this, button] { Q_EMIT instanceClicked(button->instanceId); });
        m_layout->addWidget(button, 0, Qt::AlignHCenter);
        m_buttons.append(button);
        m_shown.append(info);
    }
    m_pending.remove(0, count);
    syncSelection();
}

void InstanceRail::addPendingButtons()
{
    addButtons(batchSize);
    if (!m_pending.isEmpty())
        QTimer::singleShot(0, this, [this] { addPendingButtons(); });
}

void InstanceRail::syncSelection()
{
    // Only the buttons whose marks change are touched: with hundreds of them, repainting every
    // one on each selection would hold the GUI thread.
    for (Pages::RailInstance *button : std::as_const(m_buttons)) {
        const bool checked = button->instanceId == m_selected.id;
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
}
