// The window's side of the content pages: the shared content services and the content tab.
#include "ui/window/HomeWindow.h"

#include "content/ContentFolders.h"
#include "content/ContentServices.h"
#include "core/EnvironmentVariables.h"
#include "core/FileTree.h"
#include "game/VersionResolver.h"
#include "mods/HalvoranModSync.h"
#include "mods/ModSetChoice.h"
#include "mods/ModsManifest.h"
#include "ui/logic/InstancePresentation.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/pages/ContentTab.h"

#include <algorithm>

using namespace Qt::StringLiterals;

// Creates the shared content services and the installer on first use and builds the content tab on
// top of them. The tab and the installer reach the window through Host callbacks, which read its
// state when called and so follow a changed selection or version. Results come back the same way,
// to reload the tab or refresh the install buttons. The services' trash moves also drive a waiting
// close: once m_trashMovesClose is armed, the window goes when the moves are done.
ContentServices &HomeWindow::content()
{
    if (!m_content) {
        m_content = std::make_unique<ContentServices>(
            &m_network, [this](const QString &notice) { m_console.append(u"launcher"_s, notice); });
        // After the move's own end, so the close comes once it is told.
        connect(
            &m_content->trash, &TrashMoves::changed, this,
            [this] {
                // Changes count only while a close is waiting; at other times the moves run on
                // without touching the window.
                TrashMovesClose &wait = m_trashMovesClose;
                if (!wait.armed)
                    return;
                // Paths are gathered while their moves are at work, because an empty trash has
                // none left to name. The contains test keeps a path seen in several changes from
                // being listed twice.
                for (const QString &path : m_content->trash.atWork().keys())
                    if (!wait.filesMoving.contains(path))
                        wait.filesMoving.append(path);
                if (!m_content->trash.isEmpty())
                    return;
                // A file still where it was (its move stopped or failed) has been told of: the
                // words show before the window goes.
                if (wait.stopped
                    || std::any_of(wait.filesMoving.cbegin(), wait.filesMoving.cend(),
                                   &FileTree::entryExists))
                    closeOnceTold();
                else
                    close();
            },
            Qt::QueuedConnection);
    }
    return *m_content;
}

// No services yet means no moves, so the answer is false. Testing m_content, not calling
// content(), keeps the question from creating them.
bool HomeWindow::filesMoving(const Instances::Info &instance) const
{
    return m_content && m_content->trash.anyIn(contentGameFolder(instance));
}

// An empty string means the instance is free; otherwise the text is the refusal to show, with the
// instance's name in it.
QString HomeWindow::filesBusy(const Instances::Info &instance) const
{
    if (!filesMoving(instance))
        return QString();
    return TrashMoves::instanceRefusal(shownInstanceName(instance));
}

QWidget *HomeWindow::buildContentTab(QWidget *parent)
{
    ContentTab::Host host{
        .currentInstance = [this] { return selectedInstance(); },
        .isRunning = [this](const QString &id) { return play().isInstanceRunning(id); },
        // Until the main instance's version is known, updates are asked for the default one.
        .gameVersion =
            [this](const Instances::Info &instance) {
                const QString version = gameVersionFor(instance);
                return version.isEmpty() ? VersionResolver::defaultGameVersion() : version;
            },
        .managedModCount =
            [this] {
                // Counts the mods of the newer manifest found between the app's set and the data
                // folder's, or 0 when there is none.
                const std::optional<ModsManifest> set =
                    newestModSetManifest(m_modSync->appSetDir(), m_modSync->dataDir());
                return set ? int(set->mods.size()) : 0;
            },
        .toast = [this](const QString &text) { m_status->showToast(text); },
        .progress = [this](bool active,
                           const QString &line) { m_status->setProgress(active, line, 0, 0); },
        .openBrowse = [this](int tab, const QString &id) { openBrowse(tab, id); },
        .loadImage = [this](const QString &url,
                            std::function<void(const QImage &)> done) { loadImage(url, done); },
        .reloadShown = [this] { reloadContentTab(); },
        .kindChanged = [this](int kind) { m_contentKind = kind; },
        .contentRemoved =
            [this](const QString &instanceId) {
                // The browse page needs its installed marks renewed only if it is aimed at the
                // instance that lost content.
                if (m_browsePage && m_browsePage->target().id == instanceId)
                    m_browsePage->syncInstalled();
            },
        .projectsLearned =
            [this](const QHash<QString, QString> &projectBySha1) {
                // Learned before the buttons are refreshed, so that they can show what the new
                // project ids reveal.
                content().installed.learnProjects(projectBySha1);
                refreshInstallButtons();
            },
        .offline = m_mock && qEnvironmentVariableIsSet(EnvironmentVariables::mockOffline),
    };
    // kindChanged keeps m_contentKind up to date, so a tab built later opens on the kind last
    // shown.
    m_contentTab = new ContentTab(content(), std::move(host), m_contentKind, parent);
    m_contentTab->reload();
    return m_contentTab;
}

void HomeWindow::reloadContentTab()
{
    if (m_contentTab)
        m_contentTab->reload();
}

// Built at the first call and kept. Passing content() to it also creates the services if nothing
// has asked for them before.
ContentInstaller &HomeWindow::installer()
{
    if (!m_installer) {
        ContentInstaller::Host host{
            .isRunning = [this](const QString &id) { return play().isInstanceRunning(id); },
            .gameVersion =
                [this](const Instances::Info &instance) { return gameVersionFor(instance); },
            .progress = [this](bool active, const QString &line, int done,
                               int total) { m_status->setProgress(active, line, done, total); },
            .toast = [this](const QString &text) { m_status->showToast(text); },
            .loadImage = [this](const QString &url,
                                std::function<void(const QImage &)> done) { loadImage(url, done); },
            .projectInstalled =
                [this](const Instances::Info &target) {
                    // The content tab shows the selected instance, so an install into another one
                    // leaves it alone. The install buttons are refreshed in both cases.
                    if (target.id == selectedInstance().id)
                        reloadContentTab();
                    refreshInstallButtons();
                },
            .instanceCreated =
                [this](const QString &id) {
                    refreshInstanceViews(id);
                    showPage(PageKey::instance);
                },
        };
        m_installer = std::make_unique<ContentInstaller>(content(), &m_network, std::move(host), this);
    }
    return *m_installer;
}
