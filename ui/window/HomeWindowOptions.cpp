// The instance options dialog, opened for the selected instance.
#include "ui/window/HomeWindow.h"

#include "mods/HalvoranModSync.h"
#include "mods/ModSetChoice.h"
#include "mods/ModsManifest.h"
#include "ui/logic/WindowText.h"
#include "ui/window/pages/InstanceOptionsDialog.h"

#include <QUrl>

#include <optional>

// Opens the options dialog for the selected instance. A pending instance gets a toast asking for a
// copy instead, and nothing opens. The dialog reaches back into the window through the callbacks
// in the actions bundle, for toasts, downloads, busy checks and refreshes.
void HomeWindow::showInstanceSettings()
{
    const Instances::Info instance = selectedInstance();
    if (instance.pending) {
        m_status->showToast(
            windowText("Copy %1 into Halvoran first (Play or Copy now).").arg(instance.name));
        return;
    }
    // Only the main instance can have a manifest here. For any other one the optional stays empty
    // and instanceFacts gets a null pointer.
    const std::optional<ModsManifest> modSet =
        instance.isMain ? newestModSetManifest(modSync().appSetDir(), modSync().dataDir())
                        : std::nullopt;
    InstanceOptionsActions actions;
    actions.toast = [this](const QString &text) { m_status->showToast(text); };
    actions.get = [this](const QUrl &url, std::function<void(bool, const QByteArray &)> done) {
        httpGet(url, std::move(done));
    };
    // A copy from the previous launcher holds every instance until it ends.
    actions.instanceBusy = [this](const QString &id) {
        return play().isInstanceRunning(id) || play().isCopyingPending();
    };
    actions.anyGameBusy = [this] {
        return games().anyAlive() || play().isLaunching() || play().isCopyingPending();
    };
    actions.refreshViews = [this](const QString &id) { refreshInstanceViews(id); };
    // The pointer into modSet is good only until this function returns, so the dialog is given the
    // result of instanceFacts and not the manifest.
    auto *dialog = new InstanceOptionsDialog(
        instance, instanceFacts(instance, gameVersionFor(instance), modSet ? &*modSet : nullptr),
        std::move(actions), this);
    dialog->open();
}
