// Gallery pictures of the new-instance page at each step, at the window's opening and smallest
// sizes, and of its source card at rest and hovered.
#include "Gallery.h"

#include "InstanceFixtures.h"
#include "WindowFixture.h"
#include "core/InstanceCopyIn.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/InstanceIcons.h"
#include "ui/widgets/SourceCard.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/NewInstancePage.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Shared by the Fabric and Vanilla cards, so both icons are rendered at the same pixel density.
constexpr double ratio = 2.0;

// The old launcher's instances in all three states: one to copy, one copied already, one whose
// loader is not supported.
void oldLauncherWithEveryChip(const TestEnvironment &environment)
{
    const QString old = environment.path(u"old"_s);
    makeOldLauncherFolder(old);
    // This is the instance left to copy. copyStep looks it up by its folder name, "Classic", not
    // by the name "Classic Survival" in its settings.
    InstanceFixtures::makeInstance(old + u"/instances"_s, u"Classic"_s,
                                   "[General]\nname=Classic Survival\n",
                                   InstanceFixtures::pack(u"1.8.9"_s));
    // Set before the lookup of "Pack" below, which is to be found in the old launcher's folder and
    // copied in from there.
    Instances::setLegacyDir(old);
    Instances::Info pack;
    if (Instances::find(u"Pack"_s, &pack))
        Instances::copyIn(pack);
}

// The window at size on the new-instance page, after the page has been brought to its state.
QImage newInstanceWindow(QSize size, const std::function<void(NewInstancePage &)> &arrange)
{
    WindowFixture fixture;
    fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
    // The instances have to be in place before the window is made and its page is shown.
    oldLauncherWithEveryChip(fixture.environment);
    QImage image;
    {
        HomeWindow window;
        window.showPage(PageKey::newInstance);
        // The page is brought to its step while the window is still hidden, so the layout that is
        // waited for below is already that of the final state.
        arrange(*window.newInstancePage());
        window.resize(size);
        window.show();
        if (QTest::qWaitForWindowExposed(&window)) {
            QCoreApplication::processEvents(); // the layouts settle on posted events
            image = renderedAtRatio(window);
        }
    }
    // The folder setting is static and outlives the fixture, so it is put back for the next
    // picture. The inner block has destroyed the window by then, and this also runs when the
    // window was never exposed.
    Instances::setLegacyDir(QString());
    return image;
}

void sourceStep(NewInstancePage &page)
{
    page.showStep(0);
}

void versionStep(NewInstancePage &page)
{
    // The platform comes first, since the version is then picked from the list that follows from
    // it.
    page.pickFresh(u"fabric"_s);
    auto *list = page.findChild<QListWidget *>();
    // The whole text must match, so "1.21.4" can't pick a longer entry that merely contains it.
    // Without a match the list keeps the selection it had.
    const QList<QListWidgetItem *> chosen = list->findItems(u"1.21.4"_s, Qt::MatchExactly);
    if (!chosen.isEmpty())
        list->setCurrentItem(chosen.first());
}

// Goes through versionStep first, so the page has a platform and a version chosen before step 2 is
// shown.
void nameStep(NewInstancePage &page)
{
    versionStep(page);
    page.showStep(2);
    page.findChild<QLineEdit *>(u"halvoranNameEdit"_s)->setText(u"Survival 1.21.4"_s);
    page.chooseIcon(u"diamond"_s);
}

// Relies on running inside newInstanceWindow, while the old launcher's folder is still set and
// holds "Classic".
void copyStep(NewInstancePage &page)
{
    Instances::Info classic;
    if (Instances::find(u"Classic"_s, &classic))
        page.pickOld(classic);
}

// Makes a new card without a parent at each call, so the pictures at rest and hovered don't share
// a widget.
SourceCard *fabricCard()
{
    return new SourceCard(renderInstanceIcon(u"grass"_s, u"Fabric"_s, 64, QString(), ratio),
                          fabricSourceColor, u"Fabric"_s,
                          u"Pick any Minecraft version. Add mods from Browse afterwards."_s,
                          u"Modded"_s, nullptr);
}

// Each window picture builds its own fixture and window, so the order of the entries carries no
// state from one to the next.
const GalleryShelf shelf({
    {u"new-instance-source"_s, [] { return newInstanceWindow(QSize(1180, 740), sourceStep); }},
    {u"new-instance-source-960"_s, [] { return newInstanceWindow(QSize(960, 640), sourceStep); }},
    {u"new-instance-version"_s, [] { return newInstanceWindow(QSize(1180, 740), versionStep); }},
    {u"new-instance-version-960"_s, [] { return newInstanceWindow(QSize(960, 640), versionStep); }},
    {u"new-instance-name-icon"_s, [] { return newInstanceWindow(QSize(1180, 740), nameStep); }},
    {u"new-instance-name-icon-960"_s, [] { return newInstanceWindow(QSize(960, 640), nameStep); }},
    {u"new-instance-copy"_s, [] { return newInstanceWindow(QSize(1180, 740), copyStep); }},
    {u"source-card-rest"_s, [] { return shotOfWidget(fabricCard(), QSize(300, 214)); }},
    {u"source-card-hovered"_s,
     [] {
         // Same card and size as at rest, so the two pictures differ only by the pointer.
         return shotOfPointedWidget(fabricCard(), Pointer::Hovering, QPointF(0.5, 0.5),
                                    QSize(300, 214));
     }},
    {u"source-card-vanilla-no-badge"_s,
     [] {
         return shotOfWidget(
             new SourceCard(
                 renderInstanceIcon(u"stone"_s, u"Vanilla"_s, 64, QString(), ratio),
                 vanillaSourceColor, u"Vanilla"_s,
                 u"Plain Minecraft, no mod loader. Resource packs and data packs still work."_s,
                 QString(), nullptr),
             QSize(300, 214));
     }},
});

} // namespace
