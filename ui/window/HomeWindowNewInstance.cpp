// The new-instance page's place in the window: what the page is handed, and the forwards that
// the rest of the window and the self-tests name.
#include "ui/window/HomeWindow.h"

#include "core/EnvironmentVariables.h"
#include "core/Instances.h"
#include "ui/logic/NewInstanceVersions.h"
#include "ui/window/pages/NewInstancePage.h"

#include <QStackedWidget>

using namespace Qt::StringLiterals;

// Gives the new-instance page the window's abilities as callbacks, so the page can fetch, select,
// copy and navigate without knowing the window. The callbacks read the state when called, which
// keeps the answers about versions, running games and the selection current. Signals about copying
// go the other way, from the play controller to the page.
QWidget *HomeWindow::buildNewInstancePage()
{
    NewInstancePageActions actions;
    actions.get = [this](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
        httpGet(url, std::move(done));
    };
    actions.toast = [this](const QString &text) { m_status->showToast(text); };
    // The main instance's version may still be looked up; until then the pack's default.
    actions.mainGameVersion = [this] {
        Instances::Info main;
        Instances::find(Instances::mainId(), &main);
        const QString version = gameVersionFor(main);
        return version.isEmpty() ? NewInstanceVersions::defaultVersion() : version;
    };
    // Busy covers both a launch still under way and a game already alive, since either one alone
    // would miss the other.
    actions.gamesBusy = [this] { return play().isLaunching() || games().anyAlive(); };
    actions.select = [this](const QString &id) { selectInstance(id, false); };
    actions.currentInstanceId = [this] { return selectedInstance().id; };
    // Both continuations are moved on, so exactly what the page passed in runs after the copy or
    // its failure.
    actions.copyPendingThen = [this](std::function<void()> next,
                                     std::function<void(const QString &)> failed) {
        play().copyPendingThen(std::move(next), std::move(failed));
    };
    actions.copyRunning = [this] { return play().isCopyingPending(); };
    actions.hideProgress = [this] { m_status->setProgress(false, QString(), 0, 0); };
    actions.refreshInstanceViews = [this](const QString &id) { refreshInstanceViews(id); };
    actions.showPage = [this](const QString &key) { showPage(key); };
    // Takes both the mock window and the variable; with the variable set alone, the lists are not
    // offline.
    const bool offlineLists = m_mock && qEnvironmentVariableIsSet(EnvironmentVariables::mockOffline);
    m_newInstancePage = new NewInstancePage(std::move(actions), offlineLists, m_pages);
    // The page is the connection's context, so the connection ends with the page and the captured
    // pointer is not used after it.
    connect(m_play.get(), &PlayController::copyingChanged, m_newInstancePage,
            [page = m_newInstancePage] { page->followCopying(); });
    return m_newInstancePage;
}

// Does nothing before the page is built.
void HomeWindow::rebuildNewSources()
{
    if (m_newInstancePage)
        m_newInstancePage->rebuildSources();
}

