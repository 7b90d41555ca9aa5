// The window's side of the content pages: the shared content services and the content tab.
#include "ui/window/HomeWindow.h"

#include "content/ContentServices.h"
#include "core/EnvironmentVariables.h"
#include "mods/HalvoranModSync.h"
#include "mods/ModsManifest.h"
#include "ui/window/pages/ContentTab.h"

using namespace Qt::StringLiterals;

namespace {

// The game version Modrinth's updates are checked for when the instance page names none.
constexpr auto defaultGameVersion = "1.21.11";

} // namespace

ContentServices &HomeWindow::content()
{
    if (!m_content)
        m_content = std::make_unique<ContentServices>(
            &m_network, [this](const QString &notice) { appendConsoleLine(u"launcher"_s, notice); });
    return *m_content;
}

QWidget *HomeWindow::buildContentTab(QWidget *parent)
{
    const auto activeManifest = [this](ModsManifest *manifest) {
        const QString folder = m_modSync ? m_modSync->activeModSetDir() : QString();
        return !folder.isEmpty() && ModsManifest::load(folder, manifest);
    };
    ContentTab::Host host{
        .currentInstance = [this] { return selectedInstance(); },
        .isRunning = [this](const QString &id) { return isInstanceRunning(id); },
        .gameVersion =
            [activeManifest](const Instances::Info &instance) {
                if (!instance.isMain)
                    return instance.mcVersion;
                ModsManifest manifest;
                if (activeManifest(&manifest) && !manifest.minecraft.isEmpty())
                    return manifest.minecraft;
                return QString::fromLatin1(defaultGameVersion);
            },
        .managedModCount =
            [activeManifest] {
                ModsManifest manifest;
                return activeManifest(&manifest) ? int(manifest.mods.size()) : 0;
            },
        .toast = [this](const QString &text) { showToast(text); },
        .progress = [this](bool active, const QString &line) { setProgress(active, line, 0, 0); },
        .openBrowse = [this](int, const QString &) { showPage(u"browse"_s); },
        .loadImage = [this](const QString &url,
                            std::function<void(const QImage &)> done) { loadImage(url, done); },
        .reloadShown = [this] { reloadContentTab(); },
        .kindChanged = [this](int kind) { m_contentKind = kind; },
        .contentRemoved = {},
        .projectsLearned =
            [this](const QHash<QString, QString> &projectBySha1) {
                content().installed.learnProjects(projectBySha1);
            },
        .offline = mock && qEnvironmentVariableIsSet(EnvironmentVariables::mockOffline),
    };
    m_contentTab = new ContentTab(content(), std::move(host), m_contentKind, parent);
    return m_contentTab;
}

void HomeWindow::reloadContentTab()
{
    if (m_contentTab)
        m_contentTab->reload();
}
