// The window's side of the browse page: building it with what it needs of the window, and the
// forwards callers name.
#include "ui/window/HomeWindow.h"

#include "content/ContentServices.h"
#include "core/EnvironmentVariables.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/PageKeys.h"
#include "ui/window/PageTable.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/widgets/InstancePopup.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;

QWidget *HomeWindow::buildBrowsePage()
{
    BrowsePage::Host host{
        .instances =
            {
                .currentInstance = [this] { return selectedInstance(); },
                .gameVersion =
                    [this](const Instances::Info &instance) { return gameVersionFor(instance); },
                .instanceEntries = [this] { return instanceEntries(); },
                .openInstanceFolder = [this] { onOpenInstanceFolder(); },
            },
        .loadImage = [this](const QString &url,
                            std::function<void(const QImage &)> done) { loadImage(url, done); },
        .install = [this](const QJsonObject &hit, const Instances::Info &target,
                          QPushButton *button) { installer().installProject(hit, target, button); },
        .offline = m_mock && qEnvironmentVariableIsSet(EnvironmentVariables::mockOffline),
    };
    m_browsePage = new BrowsePage(content(), std::move(host), m_pages);
    m_browsePage->refreshTarget();
    return m_browsePage;
}

BrowsePage *HomeWindow::browsePage()
{
    m_pageTable->ensure(PageKey::browse);
    return m_browsePage;
}

void HomeWindow::openBrowse(int tab, const QString &instanceId)
{
    BrowsePage *page = browsePage();
    page->aim(tab, instanceId);
    // Showing a page with nothing listed yet searches already, for the kind and target just
    // aimed at.
    const bool showingSearches = page->isListEmpty();
    showPage(PageKey::browse);
    refreshBrowseTarget();
    if (!showingSearches)
        runBrowseSearch(false);
}

void HomeWindow::runBrowseSearch(bool more)
{
    browsePage()->search(more);
}

void HomeWindow::refreshBrowseTarget()
{
    // A page not built yet shows the target when it is.
    if (m_browsePage)
        m_browsePage->refreshTarget();
}

void HomeWindow::refreshInstallButtons()
{
    if (m_browsePage)
        m_browsePage->refreshInstallButtons();
}
