// The pages of instances, the library, settings and content are not in this build yet: each
// shows a placeholder page, and their refreshes have nothing to refresh.
#include "ui/window/HomeWindow.h"

#include "ui/window/pages/PlaceholderPage.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

QWidget *HomeWindow::buildHomeSide(QWidget *parent)
{
    // Until the rest of the column is built, it holds the web-account card alone.
    auto *side = new QScrollArea(parent);
    side->setObjectName(QStringLiteral("halvoranHomeSide"));
    // A narrow window takes some of its width for the hero before anything is cut.
    side->setMinimumWidth(264);
    side->setMaximumWidth(304);
    side->setFrameShape(QFrame::NoFrame);
    side->setWidgetResizable(true);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Transparent and frameless through the window's sheet, which styles every scroll area so.
    auto *content = new QWidget(side->viewport());
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 4, 28, 28);
    layout->setSpacing(12);
    // Handed over while empty: the scroll area measures what it is given and lays it out at that
    // size, a pass the window's own layout repeats at the real size.
    side->setWidget(content);
    layout->addWidget(buildHalvoranAccountCard(content));
    layout->addStretch();
    return side;
}

void HomeWindow::refreshSideColumn()
{
}

QWidget *HomeWindow::buildInstancePageFrame()
{
    return makePlaceholderPage(tr("Instance"), m_pages);
}

QWidget *HomeWindow::buildBrowsePage()
{
    return makePlaceholderPage(tr("Browse Modrinth"), m_pages);
}

QWidget *HomeWindow::buildNewInstancePage()
{
    return makePlaceholderPage(tr("New instance"), m_pages);
}

QWidget *HomeWindow::buildSettingsPage()
{
    return makePlaceholderPage(tr("Settings"), m_pages);
}

QWidget *HomeWindow::buildLibraryPage()
{
    return makePlaceholderPage(tr("Library"), m_pages);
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
