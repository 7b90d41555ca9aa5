// The pages of instances, the library and content are not in this build yet: each shows a
// placeholder page, and their refreshes have nothing to refresh. The settings page is built here.
#include "ui/window/HomeWindow.h"

#include "game/PlatformRules.h"
#include "ui/logic/MainInstanceVersions.h"
#include "ui/window/pages/PlaceholderPage.h"
#include "ui/window/pages/SettingsPage.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <utility>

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
    SettingsPageActions actions;
    actions.checkForUpdates = [this] { onCheckUpdates(); };
    actions.showPage = [this](const QString &key) { showPage(key); };
    actions.redownloadGame = [this] { onReinstallGame(); };
    actions.resetInstance = [this] { onClearInstance(); };
    actions.deleteInstance = [this] { onDeleteInstance(); };
    actions.toast = [this](const QString &text) { showToast(text); };
    actions.selectedGameDir = [this] { return selectedGameDir(); };
    GameVersionCardServices versions;
    versions.get = [this](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
        httpGet(url, std::move(done));
    };
    versions.isRunning = [this](const QString &id) { return isInstanceRunning(id); };
    versions.readMainVersions = [this](QObject *context, auto done) {
        readMainInstanceVersions(&modSync(), context, std::move(done));
    };
    // The selection stays what the player picked in the sidebar; the changed instance is read
    // again when it is the selected one.
    versions.applied = [this](const QString &id) {
        refreshInstanceViews(id == selectedInstance().id ? id : QString());
    };
    versions.toast = [this](const QString &text) { showToast(text); };
    settingsPageWidget =
        new SettingsPage(std::move(actions), std::move(versions), totalRamMb(), m_pages);
    settingsPageWidget->showAccount(account());
    syncSettingsInstance();
    refreshDeleteInstanceUi();
    return settingsPageWidget;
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
    if (settingsPageWidget)
        settingsPageWidget->versionCard()->syncInstances();
}
