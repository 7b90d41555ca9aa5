// Gallery pictures of the instance options dialog: every tab for the main instance and for an
// own Fabric instance, the change card with its lists, the armed Repair and Reset buttons, and
// the notice of an instance whose loader can't be launched.
#include "Gallery.h"

#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/InstanceOptionsDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window over a loopback server that answers the version lists, with an own Fabric instance
// that has a few overrides.
struct Scene {
    Scene()
    {
        server.listen();
        server.serve(u"/mc/game/version_manifest_v2.json"_s,
                     FakeReply::ok(R"({"versions": [{"id": "25w02a", "type": "snapshot"},
                        {"id": "1.21.11", "type": "release"}, {"id": "1.21.4", "type": "release"},
                        {"id": "1.20.1", "type": "release"}]})"));
        server.serve(u"/fabric-meta/v2/versions/game"_s,
                     FakeReply::ok(R"([{"version": "1.21.11", "stable": true},
                        {"version": "1.21.4", "stable": true}, {"version": "1.20.1", "stable": true}])"));
        server.serve(u"/fabric-meta/v2/versions/loader/1.20.1"_s,
                     FakeReply::ok(R"([{"loader": {"version": "0.16.9", "stable": true}},
                        {"loader": {"version": "0.16.8", "stable": false}}])"));
        fixture = std::make_unique<WindowFixture>(
            WindowFixture::Options{.servicesBase = server.baseUrl().toString(), .mock = true});
        fixture->environment.unset("HALVORAN_OPTIONS_TAB");
        ownId = makeOwnInstance(u"Sky Islands"_s, u"0.16.9"_s);
        Instances::writeCfgValues(ownId, {{u"iconKey"_s, u"grass"_s},
                                          {u"OverrideMemory"_s, u"true"_s},
                                          {u"MinMemAlloc"_s, u"2048"_s},
                                          {u"MaxMemAlloc"_s, u"6144"_s},
                                          {u"OverrideJavaArgs"_s, u"true"_s},
                                          {u"JvmArgs"_s, u"-XX:+UseZGC"_s},
                                          {u"JoinServerOnLaunch"_s, u"true"_s},
                                          {u"JoinServerOnLaunchAddress"_s, u"mc.example.net"_s}});
        window = std::make_unique<HomeWindow>();
    }

    InstanceOptionsDialog *open(const QString &instanceId, int tab)
    {
        window->selectInstance(instanceId, false);
        window->show();
        window->showInstanceSettings();
        auto *dialog = window->findChild<InstanceOptionsDialog *>();
        if (!dialog || !QTest::qWaitForWindowExposed(dialog))
            return nullptr;
        dialog->showTab(tab);
        return dialog;
    }

    FakeServer server;
    std::unique_ptr<WindowFixture> fixture;
    std::unique_ptr<HomeWindow> window;
    QString ownId;
};

QImage picture(QWidget *dialog)
{
    if (!dialog)
        return QImage();
    QCoreApplication::processEvents(); // the layouts settle on posted events
    return renderedAtRatio(*dialog);
}

QImage tab(bool main, int index)
{
    Scene scene;
    return picture(scene.open(main ? Instances::mainId() : scene.ownId, index));
}

// The change card once its lists are in, for an own instance or the main one (its loader only).
QImage changeCard(bool main)
{
    Scene scene;
    if (main) {
        scene.server.serve(u"/fabric-meta/v2/versions/loader/1.21.11"_s,
                           FakeReply::ok(R"([{"loader": {"version": "0.17.2", "stable": true}},
                              {"loader": {"version": "0.17.1", "stable": false}}])"));
    }
    InstanceOptionsDialog *dialog = scene.open(main ? Instances::mainId() : scene.ownId, 1);
    if (!dialog)
        return QImage();
    buttonWithText(*dialog, u"Change version"_s)->click();
    auto *loaders = dialog->findChild<QComboBox *>(u"pickerLoaderVersion"_s);
    if (!QTest::qWaitFor([loaders] { return loaders->isEnabled() && loaders->count() > 1; }, 5000))
        return QImage();
    return picture(dialog);
}

// The change card of a Vanilla instance once its lists are in: the Fabric version row stays in
// view, empty and disabled, until the player picks a platform.
QImage changeCardVanilla()
{
    Scene scene;
    const QString folder = InstanceFixtures::makeInstance(Instances::instancesDir(), u"Plain"_s,
                                                          "[General]\nname=Plain Survival\n",
                                                          InstanceFixtures::pack(u"1.21.4"_s));
    InstanceFixtures::writeFile(folder + u"/halvoran-instance.json"_s, R"({"source": "new"})");
    InstanceOptionsDialog *dialog = scene.open(u"Plain"_s, 1);
    if (!dialog)
        return QImage();
    buttonWithText(*dialog, u"Change version"_s)->click();
    auto *versions = dialog->findChild<QComboBox *>(u"pickerGameVersion"_s);
    if (!QTest::qWaitFor([versions] { return versions->count() > 1; }, 5000))
        return QImage();
    return picture(dialog);
}

// Both version lists failed: the message, no versions, Apply off.
QImage changeCardListsFailed()
{
    Scene scene;
    scene.server.serve(u"/mc/game/version_manifest_v2.json"_s, FakeReply::withStatus(404));
    scene.server.serve(u"/fabric-meta/v2/versions/game"_s, FakeReply::withStatus(404));
    InstanceOptionsDialog *dialog = scene.open(scene.ownId, 1);
    if (!dialog)
        return QImage();
    buttonWithText(*dialog, u"Change version"_s)->click();
    const QString failed =
        u"Couldn't load the version lists. Check your connection and try again."_s;
    if (!QTest::qWaitFor([dialog, failed] { return labelTexts(*dialog).contains(failed); }, 30000))
        return QImage();
    return picture(dialog);
}

// Repair armed on Platform beside the armed "Reset launch settings" of Preferences.
QImage armedButtons(int index)
{
    Scene scene;
    InstanceOptionsDialog *dialog = scene.open(scene.ownId, 1);
    if (!dialog)
        return QImage();
    buttonWithText(*dialog, u"Repair"_s)->click();
    buttonWithText(*dialog, u"Reset launch settings"_s)->click();
    dialog->showTab(index);
    return picture(dialog);
}

// The Startup tab with its check box reached by Tab: the ring keeps clear of the indicator.
QImage startupCheckBoxFocus()
{
    Scene scene;
    InstanceOptionsDialog *dialog = scene.open(scene.ownId, 2);
    if (!dialog)
        return QImage();
    auto *box = dialog->findChild<QWidget *>(u"optCustomMemory"_s);
    return box ? shotOfKeyboardFocus(*dialog, dialog->size(), box) : QImage();
}

QImage otherLoader()
{
    Scene scene;
    const QString folder = InstanceFixtures::makeInstance(
        Instances::instancesDir(), u"Forged"_s, "[General]\nname=Forged\n",
        InstanceFixtures::pack(u"1.20.1"_s, u"net.minecraftforge"_s, u"47.1.0"_s));
    InstanceFixtures::writeFile(folder + u"/halvoran-instance.json"_s, R"({"source": "new"})");
    return picture(scene.open(u"Forged"_s, 1));
}

const GalleryShelf shelf({
    {u"options-main-general"_s, [] { return tab(true, 0); }},
    {u"options-main-platform"_s, [] { return tab(true, 1); }},
    {u"options-main-startup"_s, [] { return tab(true, 2); }},
    {u"options-main-network"_s, [] { return tab(true, 3); }},
    {u"options-main-properties"_s, [] { return tab(true, 4); }},
    {u"options-main-preferences"_s, [] { return tab(true, 5); }},
    {u"options-main-info"_s, [] { return tab(true, 6); }},
    {u"options-fabric-general"_s, [] { return tab(false, 0); }},
    {u"options-fabric-platform"_s, [] { return tab(false, 1); }},
    {u"options-fabric-startup"_s, [] { return tab(false, 2); }},
    {u"options-fabric-network"_s, [] { return tab(false, 3); }},
    {u"options-fabric-properties"_s, [] { return tab(false, 4); }},
    {u"options-fabric-preferences"_s, [] { return tab(false, 5); }},
    {u"options-fabric-info"_s, [] { return tab(false, 6); }},
    {u"options-change-card"_s, [] { return changeCard(false); }},
    {u"options-change-card-main"_s, [] { return changeCard(true); }},
    {u"options-change-card-lists-failed"_s, [] { return changeCardListsFailed(); }},
    {u"options-change-card-vanilla"_s, [] { return changeCardVanilla(); }},
    {u"options-armed-repair"_s, [] { return armedButtons(1); }},
    {u"options-armed-reset-launch-settings"_s, [] { return armedButtons(5); }},
    {u"options-other-loader"_s, [] { return otherLoader(); }},
    {u"options-startup-check-box-focus"_s, startupCheckBoxFocus},
});

} // namespace
