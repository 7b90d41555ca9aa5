// Gallery pictures of the instance views where their fit matters: long names on the new-instance
// page and the Library, the instance page over a short list, the rail with more instances than
// it shows, a filtered Library and the home page's side column scrolled to its last cards.
#include "Gallery.h"

#include "InstanceFixtures.h"
#include "WindowFixture.h"
#include "core/Instances.h"
#include "ui/widgets/InstanceTile.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/LibraryPage.h"

#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QSize smallestSize(960, 640);
const QSize openingSize(1180, 740);

const QString longName = u"Survival with the whole family on the big server, season two of three"_s;

// A data folder with the previous launcher's "Old Pack", "Forged" and one instance with a long
// name, and own instances as asked.
struct World {
    explicit World(int ownInstances)
    {
        const QString old = fixture.environment.path(u"old"_s);
        makeOldLauncherFolder(old);
        InstanceFixtures::makeInstance(
            old + u"/instances"_s, u"Long"_s, "[General]\nname=" + longName.toUtf8() + "\n",
            InstanceFixtures::pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.14.22"_s));
        Instances::setLegacyDir(old);
        for (int i = 0; i < ownInstances; ++i)
            makeOwnInstance(i == 0 ? longName : u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
    }
    ~World() { Instances::setLegacyDir(QString()); }

    WindowFixture fixture;
};

QImage pageAt(const QString &page, QSize size, int ownInstances)
{
    World world(ownInstances);
    HomeWindow window;
    window.showPage(page);
    return shotOfShownWindow(window, size);
}

// The Library at the smallest size with the pointer over the tile of the long name, its tool
// tip drawn over the window where it shows.
QImage libraryTileToolTip()
{
    World world(3);
    HomeWindow window;
    window.showPage(PageKey::library);
    QImage image = shotOfShownWindow(window, smallestSize);
    InstanceTile *tile = nullptr;
    const bool listed = QTest::qWaitFor([&] {
        for (QWidget *child : window.libraryPage()->findChildren<QWidget *>())
            if (auto *shown = dynamic_cast<InstanceTile *>(child);
                shown && shown->accessibleName() == longName)
                tile = shown;
        return tile != nullptr;
    });
    if (!listed)
        return QImage();
    image = shotOfShownWindow(window, smallestSize);
    const QPoint at(tile->width() / 2, tile->height() / 2);
    QHelpEvent help(QEvent::ToolTip, at, tile->mapToGlobal(at));
    QCoreApplication::sendEvent(tile, &help);
    QWidget *tip = nullptr;
    const bool tipShown = QTest::qWaitFor([&tip] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->inherits("QTipLabel") && top->isVisible())
                tip = top;
        return tip != nullptr;
    });
    if (!tipShown)
        return QImage();
    QPainter painter(&image);
    tip->render(&painter, window.mapFromGlobal(tip->pos()));
    return image;
}

QImage libraryFiltered()
{
    World world(6);
    HomeWindow window;
    window.showPage(PageKey::library);
    window.libraryPage()->filter()->setCurrentIndex(2); // Fabric
    window.libraryPage()->sort()->setCurrentIndex(1);   // Name
    window.libraryPage()->search()->setText(u"pack"_s);
    return shotOfShownWindow(window, smallestSize);
}

// The instance page of an instance without content in a window larger than its page needs.
QImage instancePageShortList()
{
    World world(1);
    HomeWindow window;
    Instances::Info own;
    for (const Instances::Info &info : Instances::list())
        if (info.name == longName && !info.pending)
            own = info;
    window.selectInstance(own.id, false);
    window.showPage(PageKey::instance);
    return shotOfShownWindow(window, openingSize);
}

// The rail on a screen that leaves the window less than its minimum height, with an instance
// far down the list selected: room is the window's at 1920 x 1200 and scale 2, or at 1080p and
// 225 %.
QImage railOnSmallScreen(QSize room)
{
    World world(34);
    HomeWindow window;
    window.selectInstance(Instances::list().at(20).id, false);
    window.showPage(PageKey::home);
    window.setMinimumSize(room);
    return shotOfShownWindow(window, room);
}

// The home page at the smallest size with its side column scrolled to the end.
QImage homeSideLowerCards()
{
    World world(3);
    HomeWindow window;
    window.showPage(PageKey::home);
    shotOfShownWindow(window, smallestSize);
    auto *side = window.findChild<QScrollArea *>(u"halvoranHomeSide"_s);
    if (!side)
        return QImage();
    side->verticalScrollBar()->setValue(side->verticalScrollBar()->maximum());
    return shotOfShownWindow(window, smallestSize);
}

const GalleryShelf shelf({
    {u"min-size-new-instance-long-name"_s, [] { return pageAt(PageKey::newInstance, smallestSize, 0); }},
    {u"instance-page-short-list"_s, [] { return instancePageShortList(); }},
    {u"library-tile-tooltip"_s, [] { return libraryTileToolTip(); }},
    {u"rail-more-instances"_s, [] { return pageAt(PageKey::home, smallestSize, 12); }},
    {u"rail-more-instances-large"_s, [] { return pageAt(PageKey::home, QSize(1920, 1080), 40); }},
    {u"rail-more-instances-small-screen"_s, [] { return railOnSmallScreen(QSize(944, 560)); }},
    {u"rail-more-instances-smaller-screen"_s, [] { return railOnSmallScreen(QSize(837, 440)); }},
    {u"library-filtered"_s, [] { return libraryFiltered(); }},
    {u"home-side-lower-cards"_s, [] { return homeSideLowerCards(); }},
});

} // namespace
