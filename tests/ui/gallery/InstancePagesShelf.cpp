// Gallery pictures of the instance views: the home grid and side column, the Library page and
// the instance page of each kind of instance, at the opening size and the smallest one.
#include "Gallery.h"

#include "InstanceFixtures.h"
#include "WindowFixture.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "ui/widgets/InstanceTile.h"
#include "ui/widgets/LazyRowList.h"
#include "ui/window/ConsoleController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/StatusController.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/HomeSideColumn.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/LibraryPage.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize openingSize(1180, 740);
const QSize smallestSize(960, 640);

// A data folder with the main instance, four own instances of every loader (one with a long
// name, two played) and the previous launcher's "Old Pack" and "Forged".
struct InstanceWorld {
    InstanceWorld()
    {
        makeOldLauncherFolder(fixture.environment.path(u"old"_s));
        Instances::setLegacyDir(fixture.environment.path(u"old"_s));
        const QString root = Instances::instancesDir();
        fabric = makeOwnInstance(u"Skyblock Adventures with Friends and Family"_s, u"0.15.11"_s);
        Instances::recordLaunch(fabric, Q_INT64_C(1765300000000));
        InstanceFixtures::makeOwnInstance(root, u"vanilla"_s,
                                          "name=Plain Survival\niconKey=grass\n", u"new"_s);
        InstanceFixtures::writeFile(root + u"/vanilla/mmc-pack.json"_s,
                                    InstanceFixtures::pack(u"1.21.4"_s));
        Instances::recordLaunch(u"vanilla"_s, Q_INT64_C(1765100000000));
        InstanceFixtures::makeOwnInstance(root, u"quilted"_s, "name=Quilted\n", u"new"_s);
        InstanceFixtures::writeFile(root + u"/quilted/mmc-pack.json"_s,
                                    InstanceFixtures::pack(u"1.20.1"_s,
                                                           u"org.quiltmc.quilt-loader"_s, u"0.26"_s));
        makeOwnInstance(u"Creative Builds"_s);
    }
    ~InstanceWorld() { Instances::setLegacyDir(QString()); }

    WindowFixture fixture;
    QString fabric;
};

void signIn(HomeWindow &window)
{
    signInAs(window, {{u"0123456789abcdef0123456789abcdef"_s, u"Wilhelmina_Storm"_s, {}, {}, {}}});
}

// The home page's grid has its tiles.
bool tilesShown(const HomeWindow &window)
{
    for (QWidget *child : window.pageStack()->widget(0)->findChildren<QWidget *>()) {
        if (dynamic_cast<InstanceTile *>(child))
            return true;
    }
    return false;
}

// The Library's grid shows the background listing (tiles or the empty message).
bool listed(LibraryPage &page)
{
    return QTest::qWaitFor([&page] { return page.grid()->itemCount() > 0; });
}

QImage homePage(QSize size)
{
    InstanceWorld world;
    HomeWindow window;
    signIn(window);
    window.showPage(PageKey::home);
    // The grid fills once the instances are listed in the background.
    if (!QTest::qWaitFor([&window] { return tilesShown(window); }))
        return QImage();
    return shotOfShownWindow(window, size);
}

// The Library with a search typed, or with none: the field shows its hint.
QImage libraryPage(QSize size, const QString &search = u"1.2"_s)
{
    InstanceWorld world;
    HomeWindow window;
    window.showPage(PageKey::library);
    LibraryPage *page = window.libraryPage();
    page->search()->setText(search);
    page->filter()->setCurrentIndex(0);
    page->sort()->setCurrentIndex(2);
    if (!listed(*page))
        return QImage();
    return shotOfShownWindow(window, size);
}

QImage emptyLibrary()
{
    InstanceWorld world;
    HomeWindow window;
    window.showPage(PageKey::library);
    window.libraryPage()->search()->setText(u"nothing like it"_s);
    if (!listed(*window.libraryPage()))
        return QImage();
    return shotOfShownWindow(window, smallestSize);
}

// The page of an instance; running puts a live stand-in run of it beside.
QImage instancePage(const QString &id, QSize size, bool running = false)
{
    InstanceWorld world;
    HomeWindow window;
    window.selectInstance(id == "own"_L1 ? world.fabric : id, false);
    if (running) {
        auto run = std::make_unique<RunningGame>();
        run->instanceId = window.selectedInstance().id;
        run->alive = true;
        window.games().add(std::move(run));
    }
    window.showPage(PageKey::instance);
    // The main instance's game version comes from the mod set, looked up in the background.
    if (!QTest::qWaitFor(
            [&window] { return !window.gameVersionFor(window.selectedInstance()).isEmpty(); }, 5000))
        return QImage();
    window.instancePage()->rebuild();
    return shotOfShownWindow(window, size);
}

// The smallest window with the page shortened by the console drawer and the task bar, as Launch
// on an instance still in the old launcher leaves it while the copy runs.
QImage pendingHeaderOnAShortPage()
{
    InstanceWorld world;
    HomeWindow window;
    window.selectInstance(u"Pack"_s, false);
    window.showPage(PageKey::instance);
    if (shotOfShownWindow(window, smallestSize).isNull())
        return QImage();
    window.console().showDrawer(true, false);
    window.status().setProgress(true, u"Copying Old Pack from your old launcher…"_s, 0, 0);
    // The launch rebuilds the page on the shortened room.
    window.instancePage()->rebuild();
    return shotOfShownWindow(window, smallestSize);
}

QImage sideColumn(bool signedIn)
{
    InstanceWorld world;
    HomeWindow window;
    if (signedIn)
        signIn(window);
    window.showPage(PageKey::home);
    if (shotOfShownWindow(window, openingSize).isNull())
        return QImage();
    HomeSideColumn *side = window.homePage()->sideColumn();
    QImage image(side->size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(QColor(0x11, 0x12, 0x14));
    side->render(&image);
    return image;
}

const GalleryShelf shelf({
    {u"home-grid-five-instances"_s, [] { return homePage(openingSize); }},
    {u"home-grid-smallest-window"_s, [] { return homePage(smallestSize); }},
    {u"home-side-signed-out"_s, [] { return sideColumn(false); }},
    {u"home-side-signed-in"_s, [] { return sideColumn(true); }},
    {u"library-search-and-filter"_s, [] { return libraryPage(openingSize); }},
    {u"library-smallest-window"_s, [] { return libraryPage(smallestSize); }},
    {u"library-hint-smallest-window"_s, [] { return libraryPage(smallestSize, QString()); }},
    {u"library-no-match"_s, [] { return emptyLibrary(); }},
    {u"instance-page-main"_s, [] { return instancePage(u"halvoran"_s, openingSize); }},
    {u"instance-page-own"_s, [] { return instancePage(u"own"_s, openingSize); }},
    {u"instance-page-own-smallest-window"_s, [] { return instancePage(u"own"_s, smallestSize); }},
    {u"instance-page-pending"_s, [] { return instancePage(u"Pack"_s, openingSize); }},
    {u"instance-page-pending-smallest-window"_s,
     [] { return instancePage(u"Pack"_s, smallestSize); }},
    {u"instance-page-header-short-page"_s, pendingHeaderOnAShortPage},
    {u"instance-page-unsupported"_s, [] { return instancePage(u"quilted"_s, openingSize); }},
    {u"instance-page-running"_s, [] { return instancePage(u"own"_s, openingSize, true); }},
});

} // namespace
