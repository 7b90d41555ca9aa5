// The pages of instances, the library, settings and content are not in this build yet: each
// shows a placeholder page, and their refreshes have nothing to refresh.
#include "ui/window/HomeWindow.h"

#include "ui/window/PlaceholderPage.h"

QWidget *HomeWindow::buildHomeSide()
{
    auto *side = new QWidget(this);
    side->setFixedWidth(0);
    return side;
}

void HomeWindow::refreshSideColumn()
{
}

QWidget *HomeWindow::buildInstancePageFrame()
{
    return makePlaceholderPage(tr("Instance"), this);
}

QWidget *HomeWindow::buildBrowsePage()
{
    return makePlaceholderPage(tr("Browse Modrinth"), this);
}

QWidget *HomeWindow::buildNewInstancePage()
{
    return makePlaceholderPage(tr("New instance"), this);
}

QWidget *HomeWindow::buildSettingsPage()
{
    return makePlaceholderPage(tr("Settings"), this);
}

QWidget *HomeWindow::buildLibraryPage()
{
    return makePlaceholderPage(tr("Library"), this);
}

void HomeWindow::refreshHomeInstances()
{
}

void HomeWindow::refreshInstanceViews(const QString &id)
{
    rebuildRailInstances();
    if (!id.isEmpty())
        selectInstance(id, false);
    rebuildInstancePage();
    rebuildNewSources();
    refreshBrowseTarget();
    syncSettingsInstance();
    refreshDeleteInstanceUi();
}

void HomeWindow::rebuildInstancePage()
{
}

void HomeWindow::rebuildLibraryGrid()
{
}

void HomeWindow::rebuildNewSources()
{
}

void HomeWindow::runBrowseSearch(bool)
{
}

void HomeWindow::refreshBrowseTarget()
{
}

void HomeWindow::syncSettingsInstance()
{
}
