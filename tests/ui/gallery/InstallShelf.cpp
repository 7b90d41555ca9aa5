// Gallery pictures of installing from Modrinth: the data pack world menu on its own (the card's
// button is the browse page's) and as the window opens it below a card's Install button.
#include "Gallery.h"

#include "FakeModrinth.h"
#include "FakeServer.h"
#include "WindowFixture.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "ui/widgets/ResultCard.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/BrowsePage.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Must equal the ratio renderedAtRatio draws at, so that its images land pixel for pixel in the
// joined picture below.
constexpr double ratio = 2.0;

QWidget *worldMenu()
{
    // Made without a parent, because shotOfWidget takes the menu over.
    QMenu *menu = ContentInstaller::makeWorldMenu(
        nullptr, u"Terralith Tweaks"_s, {u"New World"_s, u"Castle build (creative)"_s, u"Hardcore"_s});
    // Highlights the second action without a mouse; the menu must hold at least two.
    menu->setActiveAction(menu->actions().at(1));
    return menu;
}

// The smallest window on the Data Packs tab after Install on a pack's card: the world menu the
// window opens, drawn where it stands over the window.
QImage worldMenuInTheWindow()
{
    // Listens before baseUrl is read for the fixture's options.
    FakeServer server;
    server.listen();
    FakeModrinth modrinth(server);
    WindowFixture fixture(
        WindowFixture::Options{.servicesBase = server.baseUrl().toString(), .mock = true});
    fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
    Instances::NewInstance request;
    request.name = u"Survival with Friends"_s;
    request.mcVersion = u"1.21.1"_s;
    Instances::Info instance;
    // Fills in the id and game folder that the steps below need.
    if (!Instances::create(request, &instance))
        return QImage();
    // The folders stay empty; mkpath also creates saves when it is missing.
    for (const QString &world : {u"New World"_s, u"Castle build (creative)"_s, u"Hardcore"_s})
        QDir().mkpath(instance.gameDir + u"/saves/"_s + world);
    modrinth.addProject({{u"id"_s, u"terralith"_s},
                         {u"slug"_s, u"terralith"_s},
                         {u"title"_s, u"Terralith: Overworld Evolved, the Datapack Edition"_s},
                         {u"author"_s, u"Stardust Labs"_s},
                         {u"description"_s, u"Explore almost 100 new biomes."_s},
                         {u"project_type"_s, u"datapack"_s},
                         {u"downloads"_s, 4200000},
                         {u"follows"_s, 9100},
                         {u"date_modified"_s, u"2026-11-02T10:00:00.000Z"_s}});
    // Tied to the project by its id, and for the same game version as the instance, 1.21.1.
    modrinth.addVersion(u"terralith"_s, u"v1"_s, u"2.5.8"_s, u"Terralith_1.21_v2.5.8.zip"_s, "pack",
                        {u"datapack"_s}, {u"1.21.1"_s});
    // Declared last, so it is destroyed first, while the fixture and the server still exist.
    HomeWindow window;
    window.selectInstance(instance.id, false);
    window.openBrowse(3, QString());
    BrowsePage *page = window.browsePage();
    // The picture itself is dropped: the call is there to show the window at its size and settle
    // its layouts before the click. It runs only once the search has brought its one result.
    if (!QTest::qWaitFor([page] { return page->results().size() == 1; })
        || shotOfShownWindow(window, QSize(960, 640)).isNull())
        return QImage();
    page->results().first().card->installButton()->click();
    // The menu may not exist right after the click, so each poll asks for it again and accepts a
    // null pointer.
    if (!QTest::qWaitFor([&window] {
            const QMenu *menu = window.installer().worldMenu();
            return menu && menu->isVisible();
        }))
        return QImage();
    QMenu &menu = *window.installer().worldMenu();
    if (!QTest::qWaitForWindowExposed(&menu))
        return QImage();
    // The menu is a window of its own with a screen position, which is turned into the window's
    // coordinates. The picture covers both: a 220 x 120 menu at (-20, 600) over the 960 x 640
    // window gives 980 x 720, with the window drawn at (20, 0) and the menu at (0, 600).
    const QPoint menuAt = window.mapFromGlobal(menu.pos());
    const QRect both = window.rect().united(QRect(menuAt, menu.size()));
    QImage image(both.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // The window goes first, so the menu covers it where they overlap.
    painter.drawImage(-both.topLeft(), renderedAtRatio(window));
    painter.drawImage(menuAt - both.topLeft(), renderedAtRatio(menu));
    // The painter must let go of the image before it is returned.
    painter.end();
    menu.close();
    return image;
}

// The first entry draws the menu without showing it; the second needs a platform that exposes
// windows, and gives a null image when a wait runs out.
const GalleryShelf shelf({
    {u"install-world-menu"_s, [] { return shotOfWidget(worldMenu()); }},
    {u"data-pack-world-menu"_s, worldMenuInTheWindow},
});

} // namespace
