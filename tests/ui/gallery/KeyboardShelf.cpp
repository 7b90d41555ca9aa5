// Gallery pictures of the keyboard's reach: the focus ring on controls only the mouse could use
// before (the content tab's kinds, the new-instance page's old-launcher rows), a control the
// mouse clicked, which shows no ring wherever Qt then hands the focus, and controls the keyboard
// comes to out of view (the rail's selected instance below its fold, the Library's last tile).
#include "Gallery.h"

#include "WindowFixture.h"
#include "core/Instances.h"
#include "ui/widgets/HoverRow.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/RailInstance.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/LibraryPage.h"
#include "ui/window/pages/NewInstancePage.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QSize smallestSize(960, 640);
const QSize openingSize(1180, 740);

// The first shown widget of type T below parent; T may lack a meta-object of its own.
template<typename T>
T *firstShownIn(QWidget *parent, const std::function<bool(T *)> &wanted = {})
{
    for (QWidget *child : parent->findChildren<QWidget *>())
        if (auto *found = dynamic_cast<T *>(child);
            found && found->isVisible() && (!wanted || wanted(found)))
            return found;
    return nullptr;
}

void putFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(path.toUtf8());
}

// The instance page of an instance with a few mods and resource packs, its kinds reached by Tab
// and the next kind picked with the Right arrow.
QImage contentKinds()
{
    WindowFixture fixture;
    fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
    const QString id = makeOwnInstance(u"Survival with Friends"_s);
    Instances::Info instance;
    Instances::find(id, &instance);
    for (const QString &file : {u"mods/sodium.jar"_s, u"mods/lithium.jar"_s,
                                u"resourcepacks/Faithful.zip"_s, u"resourcepacks/Clear Glass.zip"_s})
        putFile(instance.gameDir + u'/' + file);
    HomeWindow window;
    window.selectInstance(id, false);
    window.showPage(PageKey::instance);
    window.show();
    auto *kinds = firstShownIn<PillTabs>(window.instancePage());
    if (!tabTo(window, smallestSize, kinds))
        return QImage();
    QTest::keyClick(kinds, Qt::Key_Right);
    kinds->setCurrentWithoutAnimation(kinds->current); // the pill's slide at its end
    const QImage image = shotOfShownWindow(window, smallestSize);
    putFocusRingAway(window);
    return image;
}

// The new-instance page with the previous launcher's instances, the first row reached by Tab.
QImage oldLauncherRow()
{
    WindowFixture fixture;
    fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
    const QString old = fixture.environment.path(u"old"_s);
    makeOldLauncherFolder(old);
    Instances::setLegacyDir(old);
    QImage image;
    {
        HomeWindow window;
        window.showPage(PageKey::newInstance);
        window.show();
        HoverRow *row = firstShownIn<HoverRow>(window.newInstancePage(), [](HoverRow *shown) {
            return shown->isEnabled();
        });
        image = shotOfKeyboardFocus(window, smallestSize, row);
    }
    Instances::setLegacyDir(QString());
    return image;
}

// "Browse content" on the instance page clicked with the mouse: the page goes, Qt hands the
// focus to a control of the browse page, and no ring shows there.
QImage focusAfterMouseClick()
{
    WindowFixture fixture;
    fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
    HomeWindow window;
    window.showPage(PageKey::instance);
    shotOfShownWindow(window, smallestSize);
    auto *browse = firstShownIn<QPushButton>(window.instancePage(), [](QPushButton *button) {
        return button->text().contains(u"Browse content"_s);
    });
    if (!browse)
        return QImage();
    QTest::mouseClick(browse, Qt::LeftButton);
    return shotOfShownWindow(window, smallestSize);
}

// Thirty-four own instances, the selected one far down the rail, which Tab from the top of the
// window comes onto: the rail scrolls to show it whole with its ring.
QImage railSelectedBelowTheFold(QSize size)
{
    WindowFixture fixture;
    fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
    QString selected;
    for (int i = 0; i < 34; ++i) {
        const QString id = makeOwnInstance(u"Pack %1"_s.arg(i));
        if (i == 30)
            selected = id;
    }
    HomeWindow window;
    window.selectInstance(selected, false);
    window.show();
    if (!QTest::qWaitFor([&window] { return window.rail().buttons().size() == 35; }))
        return QImage();
    RailInstance *button = nullptr;
    for (RailInstance *shown : window.rail().buttons())
        button = shown->instanceId == selected ? shown : button;
    return shotOfKeyboardFocus(window, size, button);
}

// Sixty own instances in the Library, Backtab from the sidebar's logo: the grid comes in at its
// last tile, scrolled to its end, with the ring round it.
QImage libraryLastTileByBacktab(QSize size)
{
    WindowFixture fixture;
    fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
    for (int i = 0; i < 60; ++i)
        makeOwnInstance(u"Pack %1"_s.arg(i));
    HomeWindow window;
    window.showPage(PageKey::library);
    window.show();
    auto *logo = window.findChild<QWidget *>(u"halvoranLogoBtn"_s);
    if (!QTest::qWaitFor([&window] { return window.libraryPage()->shown().size() == 61; })
        || !tabTo(window, size, logo))
        return QImage();
    QTest::keyClick(logo, Qt::Key_Backtab);
    const QImage image = shotOfShownWindow(window, size);
    putFocusRingAway(window);
    return image;
}

const GalleryShelf shelf({
    {u"content-tab-kinds-keyboard-focus"_s, [] { return contentKinds(); }},
    {u"new-instance-old-row-focus"_s, [] { return oldLauncherRow(); }},
    {u"focus-after-mouse-click"_s, [] { return focusAfterMouseClick(); }},
    {u"rail-tab-onto-selected-below-fold"_s, [] { return railSelectedBelowTheFold(openingSize); }},
    {u"rail-tab-onto-selected-below-fold-smallest"_s,
     [] { return railSelectedBelowTheFold(smallestSize); }},
    {u"library-backtab-onto-last-tile"_s, [] { return libraryLastTileByBacktab(openingSize); }},
    {u"library-backtab-onto-last-tile-smallest"_s,
     [] { return libraryLastTileByBacktab(smallestSize); }},
});

} // namespace
