// The instance options dialog, opened for the selected instance.
#include "ui/window/HomeWindow.h"

#include "mods/HalvoranModSync.h"
#include "mods/ModSetChoice.h"
#include "mods/ModsManifest.h"
#include "ui/logic/WindowText.h"
#include "ui/window/pages/InstanceOptionsDialog.h"

#include <QUrl>

#include <optional>

namespace {

// The mod set the main instance plays, read without checking its jars: only its versions are
// shown, and hashing the jars would hold the window.
std::optional<ModsManifest> modSetManifest(const HalvoranModSync *modSync)
{
    if (!modSync)
        return std::nullopt;
    std::optional<ModsManifest> newest;
    for (const QString &setDir : {downloadedModSetDir(modSync->dataDir()), modSync->appSetDir()}) {
        ModsManifest manifest;
        if (setDir.isEmpty() || !ModsManifest::load(setDir, &manifest))
            continue;
        if (!newest || compareModRelease(manifest, *newest) > 0)
            newest = manifest;
    }
    return newest;
}

} // namespace

void HomeWindow::showInstanceSettings()
{
    const Instances::Info instance = selectedInstance();
    if (instance.pending) {
        showToast(windowText("Copy %1 into Halvoran first (Play or Copy now).").arg(instance.name));
        return;
    }
    const std::optional<ModsManifest> modSet =
        instance.isMain ? modSetManifest(&modSync()) : std::nullopt;
    InstanceOptionsActions actions;
    actions.toast = [this](const QString &text) { showToast(text); };
    actions.get = [this](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
        httpGet(url, std::move(done));
    };
    actions.instanceBusy = [this](const QString &id) { return isInstanceRunning(id); };
    actions.anyGameBusy = [this] { return anyGameRunning() || play().isLaunching(); };
    actions.refreshViews = [this](const QString &id) { refreshInstanceViews(id); };
    auto *dialog = new InstanceOptionsDialog(
        instance, instanceFacts(instance, modSet ? &*modSet : nullptr), std::move(actions), this);
    dialog->open();
}
