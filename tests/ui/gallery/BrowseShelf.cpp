// Gallery pictures of the browse page: mods and shaders in the window at its opening and its
// smallest size, a card hovered, the Install, Installed and Create instance states, a long title
// with and without its author, the empty and error states and the target pop-up.
#include "FakeModrinth.h"
#include "FakeServer.h"
#include "Gallery.h"
#include "WindowFixture.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/ResultCard.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/pages/BrowseTargetRow.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QSize openingSize(1180, 740);
const QSize smallestSize(960, 640);

QByteArray iconPng(int hue)
{
    QImage image(96, 96, QImage::Format_ARGB32_Premultiplied);
    const QColor colour = QColor::fromHsv(hue, 150, 210);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.lighter(140));
    painter.drawEllipse(QRectF(22, 22, 52, 52));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

struct Project {
    QString slug;
    QString title;
    QString author;
    QString description;
    QStringList categories;
    qint64 downloads;
    qint64 follows;
    int daysAgo;
};

const QList<Project> mods{
    {u"fabric-api"_s, u"Fabric API"_s, u"modmuss50"_s,
     u"Lightweight and modular API providing common hooks and intercompatibility measures "
     "utilized by mods using the Fabric toolchain."_s,
     {u"fabric"_s, u"library"_s}, 3495309, 12011, 3},
    {u"sodium"_s, u"Sodium"_s, u"jellysquid3"_s,
     u"A modern rendering engine for Minecraft which greatly improves frame rates and stuttering "
     "while fixing many graphical issues."_s,
     {u"optimization"_s, u"fabric"_s, u"quilt"_s}, 2661759, 18650, 45},
    {u"iris"_s, u"Iris Shaders"_s, u"coderbot"_s,
     u"A modern shaders mod for Minecraft intended to be compatible with existing OptiFine "
     "shader packs."_s,
     {u"decoration"_s, u"optimization"_s, u"fabric"_s, u"quilt"_s}, 1752965, 9003, 1},
    {u"xaeros-minimap"_s, u"Xaero's Minimap"_s, u"thexaero"_s,
     u"Displays the nearby world terrain, players, mobs, entities in the corner of your screen."_s,
     {u"adventure"_s, u"equipment"_s, u"game-mechanics"_s, u"transportation"_s, u"utility"_s},
     999999, 4410, 400},
    {u"very-long-project"_s,
     u"An Extraordinarily Long Project Title That Keeps Going Past The Card"_s,
     u"someone-with-a-long-name"_s, u"Short."_s, {u"storage"_s}, 512, 7, 800},
};

const QList<Project> shaders{
    {u"complementary-reimagined"_s, u"Complementary Shaders - Reimagined"_s, u"EminGT"_s,
     u"Complementary Shaders is a shaderpack that aims to keep the Minecraft feel while "
     "improving its visuals."_s,
     {u"iris"_s, u"optifine"_s, u"atmosphere"_s, u"bloom"_s, u"shadows"_s}, 5120034, 8800, 12},
    {u"bsl-shaders"_s, u"BSL Shaders"_s, u"capttatsu"_s,
     u"A bright and colourful shader pack with realistic lighting."_s,
     {u"iris"_s, u"high"_s, u"reflections"_s}, 3100022, 5100, 90},
};

// Every card shows its project's picture (the placeholder tile is grey, the icons colourful).
bool thumbnailsIn(const BrowsePage &page)
{
    for (const BrowsePage::Result &result : page.results()) {
        const QImage shown = result.card->thumbnail()->pixmap().toImage();
        if (shown.pixelColor(shown.width() / 2, shown.height() / 2).saturation() < 60)
            return false;
    }
    return true;
}

// A window routed to a Modrinth fake that knows the projects, with an own instance playing
// 1.21.1 selected.
class BrowseWorld
{
public:
    explicit BrowseWorld(const QString &instanceName = u"Survival with Friends"_s)
    {
        m_server.listen();
        m_fixture = std::make_unique<WindowFixture>(
            WindowFixture::Options{.servicesBase = m_server.baseUrl().toString(), .mock = true});
        m_fixture->environment.set("HALVORAN_MOCK_OFFLINE", "1");
        add(mods, u"mod"_s);
        add(shaders, u"shader"_s);
        Instances::NewInstance request;
        request.name = instanceName;
        request.mcVersion = u"1.21.1"_s;
        QString error;
        Instances::create(request, &m_instance, &error);
        window = std::make_unique<HomeWindow>();
        window->selectInstance(m_instance.id, false);
    }

    // Puts a file into the instance's folder of that kind.
    void place(const QString &relative)
    {
        const QString path = m_instance.gameDir + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(relative.toUtf8());
    }

    // The next searches fail.
    void failSearches(int searches = 1)
    {
        m_server.script(u"/modrinth/v2/search"_s,
                        QList<FakeReply>(searches, FakeReply::withStatus(404)));
    }

    // Opens the tab and waits until the list and its pictures are in.
    bool open(int tab, int cards)
    {
        window->openBrowse(tab, QString());
        return settled(cards);
    }

    bool settled(int cards)
    {
        BrowsePage *page = window->browsePage();
        return QTest::qWaitFor([page, cards] {
            return page->results().size() == cards && thumbnailsIn(*page);
        });
    }

    QString path(const QString &relative) const { return m_fixture->environment.path(relative); }

    std::unique_ptr<HomeWindow> window;

private:
    void add(const QList<Project> &projects, const QString &type)
    {
        int hue = type == "mod"_L1 ? 10 : 200;
        for (const Project &project : projects) {
            hue = (hue + 47) % 360;
            const QString icon =
                m_modrinth.serveCdnFile(u"data/"_s + project.slug + u"/icon.png"_s, iconPng(hue));
            m_modrinth.addProject(
                {{u"id"_s, project.slug},
                 {u"slug"_s, project.slug},
                 {u"title"_s, project.title},
                 {u"author"_s, project.author},
                 {u"description"_s, project.description},
                 {u"project_type"_s, type},
                 {u"icon_url"_s, icon},
                 {u"display_categories"_s, QJsonArray::fromStringList(project.categories)},
                 {u"downloads"_s, project.downloads},
                 {u"follows"_s, project.follows},
                 {u"date_modified"_s, QDateTime::currentDateTimeUtc()
                                          .addDays(-project.daysAgo)
                                          .toString(Qt::ISODateWithMs)}});
        }
    }

    FakeServer m_server;
    FakeModrinth m_modrinth{m_server};
    std::unique_ptr<WindowFixture> m_fixture;
    Instances::Info m_instance;
};

// The smallest window with the kinds reached by Tab and End pressed: the shaders are listed.
QImage kindsByKeyboard()
{
    BrowseWorld world;
    if (!world.open(1, int(mods.size())))
        return QImage();
    BrowsePage *page = world.window->browsePage();
    if (!tabTo(*world.window, smallestSize, page->tabs()))
        return QImage();
    QTest::keyClick(page->tabs(), Qt::Key_End);
    page->tabs()->setCurrentWithoutAnimation(page->tabs()->current); // the pill's slide at its end
    if (!world.settled(int(shaders.size())))
        return QImage();
    const QImage image = shotOfShownWindow(*world.window, smallestSize);
    putFocusRingAway(*world.window);
    return image;
}

// The smallest window with the open pop-up drawn over it where it shows; the pop-up closes and
// the focus ring goes after.
QImage shotWithPopup(BrowseWorld &world, QWidget *popup)
{
    QImage image = shotOfShownWindow(*world.window, smallestSize);
    QPainter painter(&image);
    popup->render(&painter, world.window->mapFromGlobal(popup->pos()));
    painter.end();
    popup->close();
    putFocusRingAway(*world.window);
    return image;
}

// The smallest window with the "Installing to" row reached by Tab, and with its pop-up opened by
// Space and walked by Down to the next instance, drawn over the window where it shows.
QImage targetRowByKeyboard(bool popupOpen)
{
    BrowseWorld world;
    makeOwnInstance(u"Creative Builds"_s);
    if (!world.open(1, int(mods.size())))
        return QImage();
    BrowseTargetRow *row = world.window->browsePage()->targetRow();
    if (!tabTo(*world.window, smallestSize, row))
        return QImage();
    if (!popupOpen) {
        const QImage image = shotOfShownWindow(*world.window, smallestSize);
        putFocusRingAway(*world.window);
        return image;
    }
    QTest::keyClick(row, Qt::Key_Space);
    auto *popup = qobject_cast<QWidget *>(QApplication::activePopupWidget());
    if (!popup || !QTest::qWaitForWindowExposed(popup))
        return QImage();
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    return shotWithPopup(world, popup);
}

// The smallest window with the sort box reached by Tab and its list opened by Space and walked
// by Down to the next order, drawn over the window where it shows.
QImage sortListByKeyboard()
{
    BrowseWorld world;
    if (!world.open(1, int(mods.size())))
        return QImage();
    QComboBox *sort = world.window->browsePage()->sortBox();
    if (!tabTo(*world.window, smallestSize, sort))
        return QImage();
    QTest::keyClick(sort, Qt::Key_Space);
    auto *popup = qobject_cast<QWidget *>(QApplication::activePopupWidget());
    if (!popup || !QTest::qWaitForWindowExposed(popup))
        return QImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    return shotWithPopup(world, popup);
}

const GalleryShelf keyboardShelf({
    {u"browse-kinds-keyboard-focus"_s, kindsByKeyboard},
    {u"browse-target-row-focus"_s, [] { return targetRowByKeyboard(false); }},
    {u"browse-target-popup-keyboard"_s, [] { return targetRowByKeyboard(true); }},
    {u"browse-sort-list-keyboard"_s, sortListByKeyboard},
});

QImage modsPage(QSize size)
{
    BrowseWorld world;
    // Sodium is in the instance already: its card reads "Installed".
    world.place(u"mods/sodium-fabric-0.6.0+mc1.21.1.jar"_s);
    if (!world.open(1, int(mods.size())))
        return QImage();
    BrowsePage *page = world.window->browsePage();
    if (!QTest::qWaitFor([page] {
            return page->results().at(1).card->action() == ResultCard::Action::Installed;
        }))
        return QImage();
    return shotOfShownWindow(*world.window, size);
}

QImage shadersPage()
{
    BrowseWorld world;
    if (!world.open(4, int(shaders.size())))
        return QImage();
    return shotOfShownWindow(*world.window, smallestSize);
}

QImage nothingFound()
{
    BrowseWorld world;
    world.window->openBrowse(3, QString());
    if (!QTest::qWaitFor([&world] {
            return !world.window->browsePage()->isListEmpty()
                   && world.window->browsePage()->countLine()->text().startsWith(u'0');
        }))
        return QImage();
    return shotOfShownWindow(*world.window, smallestSize);
}

// The list shows the error of a search that Modrinth refused.
bool showsFailure(const BrowsePage &page)
{
    return QTest::qWaitFor([&page] {
        for (const QLabel *label : page.listWidget()->findChildren<QLabel *>())
            if (label->text() == "Modrinth answered with an error"_L1 && label->isVisibleTo(&page))
                return true;
        return false;
    });
}

// Modrinth refused the first search.
QImage searchFailed()
{
    BrowseWorld world;
    // Showing the page searches, and so does opening it on a tab.
    world.failSearches(2);
    world.window->openBrowse(1, QString());
    if (!showsFailure(*world.window->browsePage()))
        return QImage();
    return shotOfShownWindow(*world.window, smallestSize);
}

// A new search (another order) failed after results were shown: its error stands alone, with
// no card of the search before.
QImage newSearchFailed()
{
    BrowseWorld world;
    if (!world.open(1, int(mods.size())))
        return QImage();
    world.failSearches();
    world.window->browsePage()->sortBox()->setCurrentIndex(1);
    if (!showsFailure(*world.window->browsePage()))
        return QImage();
    return shotOfShownWindow(*world.window, smallestSize);
}

// A search that finds one project: the count line says "1 result".
QImage oneResult()
{
    BrowseWorld world;
    if (!world.open(1, int(mods.size())))
        return QImage();
    world.window->browsePage()->queryField()->setText(u"sodium"_s);
    if (!world.settled(1))
        return QImage();
    return shotOfShownWindow(*world.window, smallestSize);
}

QImage targetPopup()
{
    BrowseWorld world;
    // The previous launcher's instances are listed but can't take installs yet.
    makeOldLauncherFolder(world.path(u"old"_s));
    Instances::setLegacyDir(world.path(u"old"_s));
    auto *popup = new InstancePopup(nullptr);
    popup->setFixedWidth(392);
    popup->setEntries(world.window->browsePage()->targetRow()->entries());
    Instances::setLegacyDir(QString());
    return shotOfWidget(popup);
}

// The smallest window with a target whose name would run into the tabs.
QImage longTarget()
{
    BrowseWorld world(u"Survival with Friends and Family over the Long Winter Holidays"_s);
    if (!world.open(1, int(mods.size())))
        return QImage();
    return shotOfShownWindow(*world.window, smallestSize);
}

// The smallest window scrolled to the end of the list, where a title longer than its card is
// cut before its author.
QImage longTitleInList()
{
    BrowseWorld world;
    if (!world.open(1, int(mods.size())))
        return QImage();
    HomeWindow &window = *world.window;
    window.resize(smallestSize);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return QImage();
    const BrowsePage *page = window.browsePage();
    QWidget *scroller = page->listWidget();
    while (scroller && !qobject_cast<QScrollArea *>(scroller))
        scroller = scroller->parentWidget();
    if (!scroller)
        return QImage();
    // Once the list is laid out at this size, it is scrolled to its end.
    QScrollBar *bar = static_cast<QScrollArea *>(scroller)->verticalScrollBar();
    if (!QTest::qWaitFor([bar] { return bar->maximum() > 0; }))
        return QImage();
    bar->setValue(bar->maximum());
    return shotOfShownWindow(window, smallestSize);
}

// A title longer than the card, from a project that names no author.
QImage anonymousLongTitleCard()
{
    const Project &shown = mods.last();
    auto *made = new ResultCard({.title = shown.title,
                                        .author = QString(),
                                        .description = shown.description,
                                        .chips = {u"Storage"_s},
                                        .downloads = u"512"_s,
                                        .follows = u"7"_s,
                                        .age = u"2 years ago"_s},
                                       nullptr);
    made->setAction(ResultCard::Action::Install);
    return shotOfWidget(made, QSize(560, 124));
}

ResultCard *card(ResultCard::Action action)
{
    const Project &shown = mods.at(1);
    auto *made = new ResultCard({.title = shown.title,
                                        .author = shown.author,
                                        .description = shown.description,
                                        .chips = {u"Optimization"_s, u"Game mechanics"_s},
                                        .downloads = u"2.7M"_s,
                                        .follows = u"18k"_s,
                                        .age = u"1 month ago"_s},
                                       nullptr);
    made->setAction(action);
    return made;
}

const QSize cardSize(760, 124);

// A project whose date could not be read: its card has no age row, not a bare clock.
QImage undatedCard()
{
    const Project &shown = mods.at(1);
    return shotOfWidget(new ResultCard({.title = shown.title,
                                        .author = shown.author,
                                        .description = shown.description,
                                        .chips = {u"Optimization"_s},
                                        .downloads = u"2.7M"_s,
                                        .follows = u"18k"_s,
                                        .age = QString()},
                                       nullptr),
                        cardSize);
}

const GalleryShelf shelf({
    {u"browse-mods"_s, [] { return modsPage(openingSize); }},
    {u"browse-mods-960"_s, [] { return modsPage(smallestSize); }},
    {u"browse-shaders-960"_s, shadersPage},
    {u"browse-nothing-found-960"_s, nothingFound},
    {u"browse-error-960"_s, searchFailed},
    {u"browse-failed-new-search"_s, newSearchFailed},
    {u"browse-one-result"_s, oneResult},
    {u"browse-target-popup"_s, targetPopup},
    {u"min-size-browse-long-target"_s, longTarget},
    {u"browse-card-long-title"_s, longTitleInList},
    {u"browse-card-no-author"_s, anonymousLongTitleCard},
    {u"browse-card-hover"_s,
     [] {
         return shotOfPointedWidget(card(ResultCard::Action::Install), Pointer::Hovering,
                                    QPointF(0.4, 0.5), cardSize);
     }},
    {u"browse-card-install"_s,
     [] { return shotOfWidget(card(ResultCard::Action::Install), cardSize); }},
    {u"browse-card-installed"_s,
     [] { return shotOfWidget(card(ResultCard::Action::Installed), cardSize); }},
    {u"browse-card-no-date"_s, undatedCard},
    {u"browse-card-modpack"_s,
     [] { return shotOfWidget(card(ResultCard::Action::CreateInstance), cardSize); }},
});

} // namespace
