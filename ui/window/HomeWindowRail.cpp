// The sidebar's instance rail: one button per instance, the selected one checked.
#include "ui/window/HomeWindow.h"

#include "core/Instances.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/RailInstance.h"

#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Rail buttons added per turn of the event loop while the rail fills after start-up.
constexpr qsizetype railBatchSize = 50;
// The height one rail button takes: 48 px and the rail's spacing.
constexpr int railButtonPitch = 54;

} // namespace

void HomeWindow::rebuildRailInstances()
{
    rebuildRailInstances(Instances::list(), -1);
}

void HomeWindow::rebuildRailInstances(const QList<Instances::Info> &instances, qsizetype buildNow)
{
    if (!railLayout)
        return;
    clearLayout(railLayout);
    railButtons.clear();
    railPending = instances;
    addRailButtons(buildNow < 0 ? railPending.size() : buildNow);
}

qsizetype HomeWindow::railButtonsOnScreen() const
{
    const QScreen *shownOn = screen();
    const int height = shownOn ? shownOn->availableGeometry().height() : 1440;
    return height / railButtonPitch + 1;
}

void HomeWindow::addRailButtons(qsizetype count)
{
    count = std::min(count, railPending.size());
    for (qsizetype i = 0; i < count; ++i) {
        const Instances::Info &info = railPending.at(i);
        auto *button = new Pages::RailInstance(info, railHost);
        const QString id = info.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { onRailClicked(id); });
        railLayout->addWidget(button, 0, Qt::AlignHCenter);
        railButtons.append(button);
    }
    railPending.remove(0, count);
    syncRailSelection();
}

void HomeWindow::addPendingRailButtons()
{
    addRailButtons(railBatchSize);
    if (!railPending.isEmpty())
        QTimer::singleShot(0, this, [this] { addPendingRailButtons(); });
}

void HomeWindow::syncRailSelection()
{
    for (Pages::RailInstance *button : std::as_const(railButtons)) {
        const bool checked = button->instanceId == current.id;
        {
            const QSignalBlocker blocker(button);
            button->setChecked(checked);
        }
        button->check.animation.stop();
        button->check.value = checked ? 1.0 : 0.0;
        button->update();
        button->running = isInstanceRunning(button->instanceId);
        button->update();
    }
}

void HomeWindow::onRailClicked(const QString &id)
{
    if (play().isLaunching() && id != current.id) {
        showToast(tr("A game is still starting. Pick another instance in a moment."));
        syncRailSelection();
    } else if (id != current.id) {
        selectInstance(id, false);
    }
    showPage(u"library"_s);
}
