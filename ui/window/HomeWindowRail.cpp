// The sidebar's instance rail: one button per instance, the selected one checked.
#include "ui/window/HomeWindow.h"

#include "core/Instances.h"
#include "ui/widgets/LayoutHelpers.h"
#include "ui/widgets/RailInstance.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void HomeWindow::rebuildRailInstances()
{
    if (!railLayout)
        return;
    clearLayout(railLayout);
    railButtons.clear();
    const QList<Instances::Info> instances = Instances::list();
    for (const Instances::Info &info : instances) {
        auto *button = new Pages::RailInstance(info, railHost);
        const QString id = info.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { onRailClicked(id); });
        railLayout->addWidget(button, 0, Qt::AlignHCenter);
        railButtons.append(button);
    }
    syncRailSelection();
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
    if (launchInProgress && id != current.id) {
        showToast(tr("A game is still starting. Pick another instance in a moment."));
        syncRailSelection();
    } else if (id != current.id) {
        selectInstance(id, false);
    }
    showPage(u"library"_s);
}
