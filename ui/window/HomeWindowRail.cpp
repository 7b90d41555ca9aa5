// The sidebar's instance rail, as the window's parts call it; InstanceRail does the work.
#include "ui/window/HomeWindow.h"

#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/InstancePage.h"

#include "core/Instances.h"

using namespace Qt::StringLiterals;

void HomeWindow::rebuildRailInstances()
{
    m_rail->rebuild(Instances::list(), -1);
}

void HomeWindow::rebuildRailInstances(const QList<Instances::Info> &instances, qsizetype buildNow)
{
    m_rail->rebuild(instances, buildNow);
}

void HomeWindow::syncRailSelection()
{
    m_rail->syncSelection();
    // Every change of the runs passes here: the instance page follows it as the rail does.
    if (m_instancePage)
        m_instancePage->followRunState();
}

void HomeWindow::onRailClicked(const QString &id)
{
    if (play().isLaunching() && id != selectedInstance().id) {
        m_status->showToast(tr("A game is still starting. Pick another instance in a moment."));
        syncRailSelection();
    } else if (id != selectedInstance().id) {
        selectInstance(id, false);
    }
    showPage(PageKey::instance);
}
