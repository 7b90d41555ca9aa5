#include "ui/window/InstanceRail.h"

#include "ui/widgets/LayoutHelpers.h"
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
    clearLayout(m_layout);
    m_buttons.clear();
    m_pending = instances;
    addButtons(buildNow < 0 ? m_pending.size() : buildNow);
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
        const QString id = info.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { Q_EMIT instanceClicked(id); });
        m_layout->addWidget(button, 0, Qt::AlignHCenter);
        m_buttons.append(button);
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
    for (Pages::RailInstance *button : std::as_const(m_buttons)) {
        const bool checked = button->instanceId == m_selected.id;
        {
            const QSignalBlocker blocker(button);
            button->setChecked(checked);
        }
        button->check.animation.stop();
        button->check.value = checked ? 1.0 : 0.0;
        button->update();
        button->running = m_isRunning(button->instanceId);
        button->update();
    }
}
