// Gallery pictures of the settings page: the whole page for the main and an own instance,
// signed in and out, the memory presets, the danger zone, and the page in the smallest window.
#include "Gallery.h"

#include "FakeServer.h"
#include "ServiceFixtures.h"
#include "WindowFixture.h"
#include "ui/theme/Palette.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/GameVersionCard.h"
#include "ui/window/pages/MemoryCard.h"
#include "ui/window/pages/SettingsPage.h"
#include "ui/window/pages/VersionPicker.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr double ratio = 2.0;

struct Scene {
    bool signedIn = false;
    bool ownInstance = false;
    QSize size = QSize(1180, 740);
};

// The window on the settings page for the scene, shown at its size, with the version lists
// served by the fake services.
class SettingsScene
{
public:
    explicit SettingsScene(const Scene &scene)
        : fixtures((server.listen(), server), QStringLiteral(HALVORAN_SERVICE_FIXTURES))
        , fixture({.servicesBase = server.baseUrl().toString(), .mock = true})
    {
        fixture.environment.set("HALVORAN_MOCK_RAM_MB", "16384");
        window = std::make_unique<HomeWindow>();
        if (scene.signedIn)
            signInAs(*window,
                     {{u"0123456789abcdef0123456789abcdef"_s, u"Wilhelmina_Storm"_s, {}, {}, {}}});
        const QString own = scene.ownInstance ? makeOwnInstance(u"Skyblock Nights"_s) : QString();
        if (!own.isEmpty())
            window->selectInstance(own, false);
        window->showPage(PageKey::settings);
        if (!own.isEmpty())
            page().versionCard()->showInstance(own);
        window->resize(scene.size);
        window->show();
        if (!QTest::qWaitFor(
                [this] { return page().versionCard()->picker()->loaderBox()->isEnabled(); }, 10000))
            qWarning("settings pictures: the version lists did not load");
        if (QTest::qWaitForWindowExposed(window.get()))
            QCoreApplication::processEvents(); // the layouts settle on posted events
    }

    SettingsPage &page() const { return *window->settingsPage(); }

    FakeServer server;
    ServiceFixtures fixtures;
    WindowFixture fixture;
    std::unique_ptr<HomeWindow> window;
};

// widget drawn on the window's colour at its own size, or taller when height is given.
QImage pictureOf(QWidget &widget, int height = -1)
{
    if (height > 0)
        widget.resize(widget.width(), height);
    QImage image(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(windowColor);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The page's whole scrolling column, as tall as its cards need at the window's width.
QImage wholePage(const Scene &scene)
{
    SettingsScene shown(scene);
    auto *scroll = shown.page().findChild<QScrollArea *>();
    QWidget *column = scroll->widget();
    const int height = column->layout()->totalHeightForWidth(column->width());
    return pictureOf(*column, std::max(height, column->layout()->totalMinimumSize().height()));
}

QImage smallestWindow()
{
    SettingsScene shown({true, true, QSize(960, 640)});
    return renderedAtRatio(*shown.window);
}

QImage presetsHot()
{
    SettingsScene shown({});
    MemoryCard &memory = *shown.page().memoryCard();
    for (QPushButton *preset : memory.presetButtons())
        if (preset->property("mb").toInt() == 8192)
            preset->click();
    QCoreApplication::processEvents();
    return pictureOf(memory);
}

QImage dangerZone(bool ownInstance)
{
    SettingsScene shown({false, ownInstance});
    return pictureOf(*shown.page().deleteInstanceButton()->parentWidget());
}

const GalleryShelf shelf({
    {u"settings-main-signed-out"_s,
     [] {
         return wholePage({false, false});
     }},
    {u"settings-main-signed-in"_s,
     [] {
         return wholePage({true, false});
     }},
    {u"settings-own-signed-in"_s,
     [] {
         return wholePage({true, true});
     }},
    {u"settings-own-signed-out"_s,
     [] {
         return wholePage({false, true});
     }},
    {u"settings-memory-preset-hot"_s, [] { return presetsHot(); }},
    {u"settings-danger-zone-main"_s, [] { return dangerZone(false); }},
    {u"settings-danger-zone-own"_s, [] { return dangerZone(true); }},
    {u"settings-min-size-own-signed-in"_s, [] { return smallestWindow(); }},
});

} // namespace
