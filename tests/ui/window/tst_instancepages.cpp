// The instance views of the window: the instance page over every kind of instance and run, Copy
// now end to end, the home grid, the Library and the home side column.
#include "InstanceFixtures.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "content/ContentFolders.h"
#include "content/ContentServices.h"
#include "content/ContentTrash.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "platform/Platform.h"
#include "selftest/DialogAnswerer.h"
#include "selftest/ShotRun.h"
#include "ui/logic/Updater.h"
#include "ui/widgets/InstanceTile.h"
#include "ui/widgets/LazyRowList.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/RailInstance.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/ConsoleController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"
#include "ui/window/StatusController.h"
#include "ui/window/pages/ContentTab.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/HomeSideColumn.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/LibraryPage.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QThread>
#include <QToolTip>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// An updater whose state the test sets.
class ScriptedUpdater : public Updater
{
public:
    bool available = false;
    bool isUpdateAvailable() const override { return available; }
    void finishCheckUpToDate() { confirmUpToDate(); }
};

QStringList badgeTexts(const InstancePage &page)
{
    QStringList texts;
    for (const QLabel *label : page.findChildren<QLabel *>()) {
        if (label->objectName() == "instanceBadge"_L1)
            texts.append(label->accessibleName());
    }
    return texts;
}

QPushButton *launchButton(const InstancePage &page)
{
    for (QPushButton *button : page.findChildren<QPushButton *>()) {
        if (button->accessibleName() == "launch"_L1)
            return button;
    }
    return nullptr;
}

// The tiles below host in the order they were made (InstanceTile has no meta-object of its
// own, so findChildren cannot tell it from other frames).
QList<InstanceTile *> tilesBelow(const QWidget &host)
{
    QList<InstanceTile *> tiles;
    for (QWidget *child : host.findChildren<QWidget *>()) {
        if (auto *tile = dynamic_cast<InstanceTile *>(child))
            tiles.append(tile);
    }
    return tiles;
}

QStringList tileNames(const QWidget &host)
{
    QStringList names;
    for (const InstanceTile *tile : tilesBelow(host))
        names.append(labelTexts(*tile).value(0));
    return names;
}

void releaseOn(QWidget *widget, Qt::MouseButton button, QPoint at)
{
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), button,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

class InstancePagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        makeOldLauncherFolder(m_fixture->environment.path(u"old"_s));
        Instances::setLegacyDir(m_fixture->environment.path(u"old"_s));
        const QString root = Instances::instancesDir();
        InstanceFixtures::makeOwnInstance(
            root, u"vanilla"_s, "name=Plain\nlastLaunchTime=1700000000000\n",
            u"new"_s);
        InstanceFixtures::writeFile(root + u"/vanilla/mmc-pack.json"_s,
                                    InstanceFixtures::pack(u"1.8.9"_s));
        InstanceFixtures::makeOwnInstance(root, u"quilted"_s, "name=Quilted\n", u"new"_s);
        InstanceFixtures::writeFile(root + u"/quilted/mmc-pack.json"_s,
                                    InstanceFixtures::pack(u"1.20.1"_s,
                                                           u"org.quiltmc.quilt-loader"_s, u"0.2"_s));
        m_fabricId = makeOwnInstance(u"Fabric Fun"_s, u"0.15.0"_s);
        Instances::recordLaunch(m_fabricId, Q_INT64_C(1700000500000));
        m_window = std::make_unique<HomeWindow>();
        Account steve;
        steve.uuid = u"0123456789abcdef0123456789abcdef"_s;
        steve.name = u"Steve"_s;
        m_window->accountsController().adoptRefreshed(steve);
    }

    void cleanup()
    {
        m_window.reset();
        Instances::setLegacyDir(QString());
        m_fixture.reset();
    }

    // The rail lists every instance in the store's order, pending ones last, and a refresh
    // without an id keeps the selection and the page shown.
    void railAndRefreshKeepTheSelection()
    {
        m_window->rail().addPendingButtons();
        QStringList railIds;
        for (const RailInstance *button : m_window->rail().buttons())
            railIds.append(button->instanceId);
        QCOMPARE(railIds, (QStringList{u"halvoran"_s, m_fabricId, u"vanilla"_s, u"quilted"_s,
                                       u"Forged"_s, u"Pack"_s}));
        m_window->selectInstance(u"vanilla"_s, false);
        m_window->showPage(PageKey::instance);
        m_window->refreshInstanceViews(QString());
        QCOMPARE(m_window->selectedInstance().id, u"vanilla"_s);
        QCOMPARE(m_window->pageStack()->currentWidget(), m_window->instancePage());
        QVERIFY(labelTexts(*m_window->instancePage()).contains(u"Plain"_s));
        for (const RailInstance *button : m_window->rail().buttons())
            QCOMPARE(button->isChecked(), button->instanceId == "vanilla"_L1);
    }

    void instancePageByKind_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<bool>("launchEnabled");
        QTest::addColumn<bool>("syncMods");
        QTest::addColumn<bool>("copyNow");
        QTest::addColumn<bool>("modsFolder");
        QTest::newRow("main") << u"halvoran"_s
                              << QStringList{u"Halvoran · Fabric"_s, u"Minecraft 1.21.11"_s}
                              << true << true << false << true;
        QTest::newRow("own Fabric")
            << u"fabric-fun"_s
            << QStringList{u"Fabric"_s, u"Minecraft 1.20.1"_s, u"Loader 0.15.0"_s} << true
            << false << false << true;
        QTest::newRow("own vanilla") << u"vanilla"_s
                                     << QStringList{u"Vanilla"_s, u"Minecraft 1.8.9"_s} << true
                                     << false << false << true;
        QTest::newRow("Quilt") << u"quilted"_s
                               << QStringList{u"quilt"_s, u"Minecraft 1.20.1"_s,
                                              u"Not supported yet"_s}
                               << false << false << false << true;
        QTest::newRow("pending")
            << u"Pack"_s
            << QStringList{u"Fabric"_s, u"Minecraft 1.20.1"_s, u"Loader 0.14.22"_s,
                           u"In your old launcher"_s}
            << true << false << true << false;
    }

    // The page as built for each kind; the main instance's game badge shows also while its
    // mod set is looked up in the background.
    void instancePageByKind()
    {
        QFETCH(QString, id);
        QFETCH(QStringList, badges);
        QFETCH(bool, launchEnabled);
        QFETCH(bool, syncMods);
        QFETCH(bool, copyNow);
        QFETCH(bool, modsFolder);
        if (id == "fabric-fun"_L1)
            id = m_fabricId;
        m_window->selectInstance(id, false);
        m_window->showPage(PageKey::instance);
        InstancePage &page = *m_window->instancePage();
        QCOMPARE(m_window->pageStack()->currentWidget(), &page);
        QCOMPARE(badgeTexts(page), badges);
        QVERIFY(labelTexts(page).contains(m_window->selectedInstance().name));
        QCOMPARE(launchButton(page)->text(), u"  Launch"_s);
        QCOMPARE(launchButton(page)->isEnabled(), launchEnabled);
        QVERIFY(!buttonWithText(page, u"Kill"_s)->isEnabled());
        QCOMPARE(buttonWithText(page, u"Sync mods"_s) != nullptr, syncMods);
        QCOMPARE(buttonWithText(page, u"Copy now"_s) != nullptr, copyNow);
        QCOMPARE(buttonWithText(page, u"Mods folder"_s)->isEnabled(), modsFolder);
    }

    // The instance page shows the content tab, and the chosen kind stays across a rebuild for
    // another instance.
    void contentTabIsKept()
    {
        m_window->showPage(PageKey::instance);
        InstancePage &page = *m_window->instancePage();
        QPointer<ContentTab> content = page.findChild<ContentTab *>();
        QVERIFY(content);
        PillTabs *tabs = content->tabs();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center().toPoint());
        QCOMPARE(content->kind(), 2);
        m_window->selectInstance(m_fabricId, false);
        QTRY_VERIFY(!content); // a rebuild makes the tab anew
        ContentTab *rebuilt = page.findChild<ContentTab *>();
        QVERIFY(rebuilt);
        QCOMPARE(rebuilt->tabs()->current, 2);
        QVERIFY(labelTexts(page).contains(u"No shaders yet"_s));
    }

    // A game that starts records "Last played" through the store; while it runs the page reads
    // Running and offers Kill; Kill ends it.
    void runningInstance()
    {
        const QString script = m_fixture->environment.writeFile(u"fake-game.sh"_s,
                                                                 "echo started; sleep 30\n");
        m_fixture->environment.set("HALVORAN_TEST_FAKE_GAME", QFile::encodeName(script));
        Account player = m_window->account();
        player.accessToken = u"token"_s;
        player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        m_window->accountsController().adoptRefreshed(player);
        m_window->selectInstance(m_fabricId, false);
        m_window->showPage(PageKey::instance);
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        m_window->onPlay();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isLaunching(), 20000);
        QCOMPARE(m_window->games().aliveCountFor(m_fabricId), 1);
        Instances::Info stored;
        QVERIFY(Instances::find(m_fabricId, &stored));
        QVERIFY2(stored.lastLaunchTime >= before, qPrintable(m_window->console().document()->toPlainText()));

        m_window->instancePage()->rebuild();
        InstancePage &page = *m_window->instancePage();
        QCOMPARE(launchButton(page)->text(), u"  Running"_s);
        QVERIFY(!launchButton(page)->isEnabled());
        QVERIFY(badgeTexts(page).contains(u"Running"_s));
        QVERIFY(labelTexts(page).join(u'|').contains(u"Last played"_s));
        QPushButton *kill = buttonWithText(page, u"Kill"_s);
        QVERIFY(kill->isEnabled());
        kill->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_window->games().aliveCountFor(m_fabricId), 0, 20000);
        m_fixture->environment.unset("HALVORAN_TEST_FAKE_GAME");
    }

    // Catches a page left on "Launch" with Kill disabled while its game starts and runs, until
    // something else happened to build it again.
    void pageFollowsTheRunAtOnce()
    {
        const QString script =
            m_fixture->environment.writeFile(u"fake-game.sh"_s, "echo started; sleep 30\n");
        m_fixture->environment.set("HALVORAN_TEST_FAKE_GAME", QFile::encodeName(script));
        Account player = m_window->account();
        player.accessToken = u"token"_s;
        player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        m_window->accountsController().adoptRefreshed(player);
        m_window->selectInstance(m_fabricId, false);
        m_window->showPage(PageKey::instance);
        InstancePage &page = *m_window->instancePage();
        QCOMPARE(launchButton(page)->text(), u"  Launch"_s);

        m_window->onPlay();
        QVERIFY(launchButton(page)->text() != u"  Launch"_s);
        QVERIFY(!launchButton(page)->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(launchButton(page)->text(), u"  Running"_s, 20000);
        QVERIFY(badgeTexts(page).contains(u"Running"_s));
        QPushButton *kill = buttonWithText(page, u"Kill"_s);
        QVERIFY(kill->isEnabled());
        kill->click();
        QTRY_COMPARE_WITH_TIMEOUT(launchButton(page)->text(), u"  Launch"_s, 20000);
        QVERIFY(!buttonWithText(page, u"Kill"_s)->isEnabled());
        m_fixture->environment.unset("HALVORAN_TEST_FAKE_GAME");
    }

    // Catches a header card that takes the room a short content list leaves (its name sinking
    // under its icon), content tabs that move with the length of the list, and a card held
    // below what it needs: badges wrapped onto a second line drawn over the status line, or the
    // name and icon cut when the console and the task bar shorten the page.
    void headerKeepsItsHeight_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("instance"); // empty: the Fabric one
        QTest::addColumn<bool>("shortPage");
        QTest::newRow("smallest") << QSize(960, 640) << QString() << false;
        QTest::newRow("large") << QSize(1920, 1080) << QString() << false;
        QTest::newRow("smallest, old launcher badge on a second line")
            << QSize(960, 640) << u"Pack"_s << false;
        QTest::newRow("smallest, console and task bar open")
            << QSize(960, 640) << u"Pack"_s << true;
    }

    void headerKeepsItsHeight()
    {
        QFETCH(QSize, size);
        QFETCH(QString, instance);
        QFETCH(bool, shortPage);
        m_window->resize(size);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->selectInstance(instance.isEmpty() ? m_fabricId : instance, false);
        m_window->showPage(PageKey::instance);
        InstancePage &page = *m_window->instancePage();
        if (shortPage) {
            m_window->console().showDrawer(true, false);
            m_window->status().setProgress(true, u"Copying Old Pack…"_s, 0, 0);
            page.rebuild();
        }
        QWidget *header = page.findChild<QWidget *>(u"instanceHeader"_s);
        QVERIFY(header);
        QTRY_VERIFY(header->isVisible());
        QApplication::processEvents();
        QCOMPARE(header->height(), header->heightForWidth(header->width()));
        // Top to bottom, every part whole and clear of the next.
        int below = 0;
        for (const QString &name :
             {u"instanceName"_s, u"instanceBadge"_s, u"instanceStatusLine"_s}) {
            const auto parts = header->findChildren<QWidget *>(name);
            QVERIFY(!parts.isEmpty());
            int bottom = 0;
            for (const QWidget *part : parts) {
                QVERIFY2(part->y() >= below, qPrintable(name));
                QVERIFY(part->height() >= part->sizeHint().height() || part->hasHeightForWidth());
                bottom = std::max(bottom, part->geometry().bottom() + 1);
            }
            below = bottom;
        }
        QVERIFY(below <= header->height());
        // The side actions keep their heights on a short page, one below the other.
        QWidget *side = page.findChild<QWidget *>(u"instanceSide"_s);
        QVERIFY(side);
        int sideBelow = 0;
        for (const QPushButton *action : side->findChildren<QPushButton *>()) {
            QVERIFY2(action->y() >= sideBelow, qPrintable(action->text()));
            QCOMPARE(action->height(), action->sizeHint().height());
            sideBelow = action->geometry().bottom() + 1;
        }

        if (!instance.isEmpty())
            return;
        ContentTab *content = page.findChild<ContentTab *>();
        QVERIFY(content);
        const int tabsTop = content->tabs()->mapTo(&page, QPoint()).y();
        QTest::mouseClick(content->tabs(), Qt::LeftButton, {},
                          content->tabs()->tabRect(1).center().toPoint());
        QApplication::processEvents();
        QCOMPARE(content->tabs()->mapTo(&page, QPoint()).y(), tabsTop);
        QCOMPARE(header->height(), header->heightForWidth(header->width()));
    }

    // Catches names cut on a tile with no way to read them whole: the labels let the mouse
    // through to the tile, so the tile tells them.
    void elidedTileNamesHaveToolTips()
    {
        const QString longName =
            u"The instance with a name far too long for any tile of the Library"_s;
        makeOwnInstance(longName);
        m_window->resize(960, 640);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->showPage(PageKey::library);
        LibraryPage &page = *m_window->libraryPage();
        const auto tileNamed = [&page](const QString &name) -> InstanceTile * {
            for (InstanceTile *tile : tilesBelow(page))
                if (labelTexts(*tile).value(0) == name)
                    return tile;
            return nullptr;
        };
        QTRY_VERIFY(tileNamed(longName) && tileNamed(longName)->isVisible());
        const auto askToolTip = [](QWidget *tile) {
            const QPoint at(12, 12);
            QHelpEvent help(QEvent::ToolTip, at, tile->mapToGlobal(at));
            QCoreApplication::sendEvent(tile, &help);
        };
        askToolTip(tileNamed(longName));
        QTRY_COMPARE(QToolTip::text(), longName);
        askToolTip(tileNamed(u"Plain"_s));
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    // Catches tiles a keyboard player cannot reach or open: they take the focus in reading
    // order, and Return or Space opens their instance.
    void tilesByKeyboard()
    {
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->showPage(PageKey::library);
        LibraryPage &page = *m_window->libraryPage();
        QTRY_COMPARE(tilesBelow(page).size(), 6);
        const QList<InstanceTile *> tiles = tilesBelow(page);
        tiles.first()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), tiles.first());
        for (qsizetype i = 1; i < tiles.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), tiles.at(i));
        }
        const QString last = labelTexts(*tiles.last()).value(0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_window->selectedInstance().name, last);
        QCOMPARE(m_window->pageStack()->currentWidget(), m_window->instancePage());

        m_window->showPage(PageKey::home);
        QWidget *home = m_window->pageStack()->widget(0);
        QTRY_COMPARE(tilesBelow(*home).size(), 4);
        InstanceTile *second = tilesBelow(*home).at(1);
        QCOMPARE(second->focusPolicy(), Qt::TabFocus);
        QTest::keyClick(second, Qt::Key_Space);
        QCOMPARE(m_window->selectedInstance().name, labelTexts(*second).value(0));
        QCOMPARE(m_window->pageStack()->currentWidget(), m_window->instancePage());
    }

    // Copy now copies once, even when pressed twice, leaves the old folder as it was and shows
    // the copy; its buttons wait while it runs.
    void copyNow()
    {
        const QString oldPack = m_fixture->environment.path(u"old/instances/Pack"_s);
        const QByteArray before = InstanceFixtures::treeHash(oldPack);
        m_window->selectInstance(u"Pack"_s, false);
        m_window->showPage(PageKey::instance);
        InstancePage &page = *m_window->instancePage();
        buttonWithText(page, u"Copy now"_s)->click();
        QVERIFY(m_window->play().isCopyingPending());
        QVERIFY(!buttonWithText(page, u"Copy now"_s)->isEnabled());
        QVERIFY(!buttonWithText(page, u"Options"_s)->isEnabled());
        QVERIFY(!launchButton(page)->isEnabled());
        m_window->copyPendingNow();
        m_window->onPlay();
        QVERIFY(!m_window->play().isLaunching());
        m_window->onDeleteInstance();
        QCOMPARE(m_window->status().toast()->text(),
                 u"An instance is being copied from your old launcher. Try again in a moment."_s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isCopyingPending(), 20000);

        QVERIFY(!m_window->selectedInstance().pending);
        QCOMPARE(m_window->selectedInstance().name, u"Old Pack"_s);
        QCOMPARE(m_window->pageStack()->currentWidget(), &page);
        QVERIFY(buttonWithText(page, u"Copy now"_s) == nullptr);
        QVERIFY(!badgeTexts(page).contains(u"In your old launcher"_s));
        QCOMPARE(m_window->status().toast()->text(), u"Copied Old Pack into Halvoran"_s);
        QCOMPARE(InstanceFixtures::treeHash(oldPack), before);
        QStringList copies;
        for (const Instances::Info &info : Instances::list())
            if (info.name == "Old Pack"_L1)
                copies.append(info.id + (info.pending ? u" pending"_s : QString()));
        QCOMPARE(copies, QStringList{m_window->selectedInstance().id});
        QVERIFY(!m_window->play().isLaunching());
    }

    // A failed copy says so as a copy, not as a failed launch, and gives the buttons back.
    void copyNowFailure()
    {
        m_window->selectInstance(u"Pack"_s, false);
        m_window->showPage(PageKey::instance);
        QVERIFY(QDir(m_fixture->environment.path(u"old/instances/Pack"_s)).removeRecursively());
        InstancePage &page = *m_window->instancePage();
        buttonWithText(page, u"Copy now"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isCopyingPending(), 20000);
        QCOMPARE(m_window->status().toast()->text(),
                 u"Couldn't copy Old Pack: The old instance folder is gone."_s);
        QVERIFY(!m_window->console().document()->toPlainText().contains(u"Launch failed"_s));
        QVERIFY(buttonWithText(page, u"Copy now"_s)->isEnabled());
        QVERIFY(m_window->selectedInstance().pending);
    }

    // Copy now waits for Minecraft to close.
    void copyNowWhileAGameRuns()
    {
        auto run = std::make_unique<RunningGame>();
        run->instanceId = Instances::mainId();
        m_window->games().add(std::move(run));
        m_window->selectInstance(u"Pack"_s, false);
        m_window->copyPendingNow();
        QCOMPARE(m_window->status().toast()->text(), u"Close Minecraft first."_s);
        QVERIFY(!m_window->play().isCopyingPending());
    }

    // Catches a file on its way into the trash that holds nothing: its row waits, a Play of
    // its instance is refused with the reason (the game would load the file), a close waits
    // for the move, saying so until it goes, and comes once the move has ended.
    void fileOnItsWayToTheTrashHoldsPlayAndTheClose()
    {
        const QString jar = beginTrashMove(m_fabricId);
        TrashMoves &trash = m_window->content().trash;
        m_window->reloadContentTab();
        const auto *tab = m_window->instancePage()->findChild<ContentTab *>();
        QVERIFY(labelTexts(*tab).contains(u"Removing…"_s));

        m_window->onPlay();
        QVERIFY(!m_window->play().isLaunching());
        QCOMPARE(m_window->status().toast()->text(),
                 u"A file of Fabric Fun is still being removed. Try again in a moment."_s);

        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->status().chip()->text(), u"Closing once big.jar is in the trash…"_s);
        // News after the close leaves the words that say the window waits.
        m_window->status().setStatus(u"Couldn't check for mod updates"_s, StatusKind::Error);
        QCOMPARE(m_window->status().chip()->text(), u"Closing once big.jar is in the trash…"_s);
        trash.leave(jar);
        // The jar stayed where it was: the window goes a moment after the words.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 20000);
    }

    // Catches a close that stayed armed after the player kept playing: once the game had ended,
    // the end of a later removal closed the window unasked. A refused close ends the wait, its
    // words go, and the next close is a first one again.
    void keptPlayingEndsTheWaitingClose()
    {
        const QString jar = beginTrashMove(m_fabricId);
        TrashMoves &trash = m_window->content().trash;
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const QString closing = u"Closing once big.jar is in the trash…"_s;
        QVERIFY(!m_window->close());
        QCOMPARE(m_window->status().chip()->text(), closing);

        // A game starts meanwhile; the move's end asks to close it, and the player keeps playing.
        addStandInRun(*m_window, Instances::mainId());
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        DialogAnswerer::Answer keepPlaying(u"Keep playing"_s);
        answerer.answerSoon(keepPlaying, 0);
        QVERIFY(QFile::remove(jar)); // in the trash
        trash.leave(jar);
        QTRY_VERIFY_WITH_TIMEOUT(keepPlaying.found, 20000);
        QCOMPARE(keepPlaying.title, u"A game is running. Close it?"_s);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->status().chip()->text() != closing);

        // The game ends; a later removal's end leaves the window open.
        m_window->games().runs().runs().constFirst()->alive = false;
        const QString later = beginTrashMove(m_fabricId);
        QVERIFY(QFile::remove(later));
        trash.leave(later);
        QCoreApplication::processEvents(); // the window follows the moves' end on a posted event
        QVERIFY(m_window->isVisible());

        const QString again = beginTrashMove(m_fabricId);
        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->status().chip()->text(), closing);
        QCOMPARE(m_window->status().toast()->text(), u"Close again to stop removing big.jar."_s);
        trash.leave(again);
    }

    // Catches a close that waits for ever on a move into the trash that hangs (a stalled
    // network drive), and words cut at the file's name ("Closing once huge-world-pregen-9.9.j…"):
    // the name gives way; a second close stops the move, the file stays whole where it was,
    // the words say where, and the window goes. A move that does not end even then is left
    // behind after a while, its file still whole where it was.
    void secondCloseStopsTheTrashMove_data()
    {
        QTest::addColumn<bool>("stalled");
        QTest::newRow("stopped midway") << false;
        QTest::newRow("stalled") << true;
    }

    void secondCloseStopsTheTrashMove()
    {
        QFETCH(bool, stalled);
        const QString name = u"huge-world-pregen-9.9.9.jar"_s;
        auto released = std::make_shared<std::atomic_bool>(false);
        const auto release = qScopeGuard([&] {
            released->store(true);
            m_window->content().trash.stopAll();
            // Also after a failure, which ends every QTRY at once.
            if (!QTest::qWaitFor([this] { return m_window->content().trash.isEmpty(); }, 30000))
                qWarning("a move into the trash outlived the test");
        });
        // The copy goes on until it is stopped, or, stalled, until the test ends.
        m_window->content().trash.setWorkForTesting(
            [stalled, released](const QString &path, const QString &gameDir,
                                const Platform::StopAsked &stopAsked) {
                QDeadlineTimer deadline(30000);
                while (!(stalled ? released->load() : stopAsked()) && !deadline.hasExpired())
                    QThread::msleep(2);
                TrashMoves::Outcome outcome;
                if (!stalled)
                    outcome.moved =
                        ContentTrash(gameDir).moveIn(path, nullptr, &outcome.reason, stopAsked);
                return outcome;
            },
            false);
        m_window->selectInstance(m_fabricId, false);
        const QString gameDir = contentGameFolder(m_window->selectedInstance());
        const QByteArray bytes(64 * 1024, 'w');
        const QString jar = InstanceFixtures::writeFile(gameDir + u"/mods/"_s + name, bytes);
        m_window->showPage(PageKey::instance);
        m_window->resize(1180, 740); // where the words were cut at the file name
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(pressRemoveOfTheOnlyRow());
        QVERIFY(m_window->content().trash.isMoving(jar));

        QVERIFY(!m_window->close());
        const StatusChip *chip = m_window->status().chip();
        QCOMPARE(chip->text(), u"Closing once %1 is in the trash…"_s.arg(name));
        QTRY_VERIFY2(chip->shownText().startsWith("Closing once huge"_L1)
                         && chip->shownText().endsWith(u".jar is in the trash…"_s),
                     qPrintable(u"%1 at %2 px of %3"_s.arg(chip->shownText())
                                    .arg(chip->width())
                                    .arg(m_window->width())));
        QCOMPARE(m_window->status().toast()->text(),
                 u"Close again to stop removing %1."_s.arg(name));

        QVERIFY(!m_window->close());
        QVERIFY(m_window->isVisible());
        QTRY_VERIFY2(chip->shownText().startsWith("Stopping the removal of huge"_L1)
                         && chip->shownText().endsWith(u".jar…"_s),
                     qPrintable(chip->shownText()));
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 20000);
        QCOMPARE(m_window->status().toast()->text(),
                 stalled ? u"%1 stays in mods."_s.arg(name)
                         : u"Stopped removing %1. It stays in mods."_s.arg(name));
        QFile kept(jar);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        QDirIterator trashed(trashFolder(gameDir), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
        QVERIFY(!trashed.hasNext());
    }

    // Catches a close that waits for a move into the trash which then fails: the window went the
    // moment it ended, after "Closing once big.jar is in the trash…", so the words saying the
    // file was not removed were never seen. They show a moment before the window goes.
    void failedTrashMoveIsToldBeforeTheClose()
    {
        TrashMoves &trash = m_window->content().trash;
        auto released = std::make_shared<std::atomic_bool>(false);
        const auto release = qScopeGuard([&] {
            released->store(true);
            if (!QTest::qWaitFor([&trash] { return trash.isEmpty(); }, 30000))
                qWarning("a move into the trash outlived the test");
        });
        trash.setWorkForTesting(
            [released](const QString &, const QString &, const Platform::StopAsked &) {
                QDeadlineTimer deadline(30000);
                while (!released->load() && !deadline.hasExpired())
                    QThread::msleep(2);
                return TrashMoves::Outcome{
                    .moved = false, .stopped = false, .reason = u"the disk is read-only"_s};
            },
            false);
        m_window->selectInstance(m_fabricId, false);
        const QString gameDir = contentGameFolder(m_window->selectedInstance());
        const QString jar = InstanceFixtures::writeFile(gameDir + u"/mods/big.jar"_s, "big");
        m_window->showPage(PageKey::instance);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(pressRemoveOfTheOnlyRow());
        QVERIFY(trash.isMoving(jar));
        QVERIFY(!m_window->close());

        QElapsedTimer sinceEnd;
        const QMetaObject::Connection watch =
            connect(&trash, &TrashMoves::changed, m_window.get(), [&trash, &sinceEnd] {
                if (trash.isEmpty())
                    sinceEnd.start();
            });
        const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });
        released->store(true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->isVisible(), 20000);
        QVERIFY(sinceEnd.isValid());
        // The words get a moment of their own, however quick the machine.
        QVERIFY2(sinceEnd.elapsed() >= 1000,
                 qPrintable(u"closed %1 ms after the move ended"_s.arg(sinceEnd.elapsed())));
        QCOMPARE(m_window->status().toast()->text(),
                 u"Couldn't remove big.jar: the disk is read-only"_s);
        QVERIFY(QFileInfo::exists(jar));
    }

    // Catches a removal whose end is told to a window that has moved on, or gone: the services
    // outlive the content tab, so the end must neither reach a tab or window no longer there nor
    // be lost when they are. The move ends before anything after the press, or after the change.
    void trashMoveEndsAfterTheViewChanged_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("finishFirst");
        for (const bool first : {true, false}) {
            const QByteArray ends = first ? ", the move ended first" : ", the move ends last";
            for (const char *then : {"another instance", "the home page", "window gone"})
                QTest::newRow(QByteArray(then + ends).constData()) << QString::fromLatin1(then)
                                                                   << first;
        }
    }

    void trashMoveEndsAfterTheViewChanged()
    {
        QFETCH(QString, then);
        QFETCH(bool, finishFirst);
        auto released = std::make_shared<std::atomic_bool>(finishFirst);
        auto ended = std::make_shared<std::atomic_bool>(false);
        const auto release = qScopeGuard([&] {
            released->store(true);
            if (!QTest::qWaitFor([&ended] { return ended->load(); }, 30000))
                qWarning("a move into the trash outlived the test");
        });
        m_window->content().trash.setWorkForTesting(
            [released, ended](const QString &path, const QString &gameDir,
                              const Platform::StopAsked &stopAsked) {
                QDeadlineTimer deadline(30000);
                while (!released->load() && !deadline.hasExpired())
                    QThread::msleep(2);
                TrashMoves::Outcome outcome;
                outcome.moved =
                    ContentTrash(gameDir).moveIn(path, nullptr, &outcome.reason, stopAsked);
                ended->store(true);
                return outcome;
            },
            finishFirst);
        m_window->selectInstance(m_fabricId, false);
        const QString gameDir = contentGameFolder(m_window->selectedInstance());
        const QString jar = InstanceFixtures::writeFile(gameDir + u"/mods/big.jar"_s, "big");
        m_window->showPage(PageKey::instance);
        QVERIFY(pressRemoveOfTheOnlyRow());

        if (then == "window gone"_L1) {
            m_window.reset();
            released->store(true);
            QTRY_VERIFY(ended->load());
            QCoreApplication::processEvents();
        } else {
            if (then == "another instance"_L1)
                m_window->selectInstance(u"vanilla"_s, false);
            else
                m_window->showPage(PageKey::home);
            released->store(true);
            QTRY_COMPARE(m_window->status().toast()->text(),
                         u"Removed big (kept in .halvoran-trash)"_s);
            QVERIFY(m_window->content().trash.isEmpty());
        }
        QVERIFY(!QFileInfo::exists(jar));
        QDirIterator trashed(trashFolder(gameDir), {u"big.jar"_s}, QDir::Files,
                             QDirIterator::Subdirectories);
        QVERIFY(trashed.hasNext());
    }

    // Catches a Copy now while a file of the old instance moves into its trash: the copy would
    // take the removed file along into the new instance.
    void copyNowWaitsForTrashMoves()
    {
        const QString jar = beginTrashMove(u"Pack"_s);
        buttonWithText(*m_window->instancePage(), u"Copy now"_s)->click();
        QVERIFY(!m_window->play().isCopyingPending());
        QCOMPARE(m_window->status().toast()->text(),
                 u"A file of Old Pack is still being removed. Try again in a moment."_s);
        QVERIFY(m_window->selectedInstance().pending);
        m_window->content().trash.leave(jar);
    }

    // Main first, then the last played; clicks on a tile open the instance page with any mouse
    // button, inside the tile only.
    void homeGrid()
    {
        m_window->showPage(PageKey::home);
        QWidget *host = m_window->pageStack()->widget(0); // the home page
        QTRY_COMPARE(tileNames(*host), (QStringList{u"Halvoran Client"_s, u"Fabric Fun"_s,
                                                    u"Plain"_s, u"Quilted"_s}));
        InstanceTile *plain = nullptr;
        for (InstanceTile *tile : tilesBelow(*host))
            if (labelTexts(*tile).value(0) == "Plain"_L1)
                plain = tile;
        Instances::Info plainInfo;
        QVERIFY(Instances::find(u"vanilla"_s, &plainInfo));
        QVERIFY(InstanceTile::playedLine(plainInfo).startsWith(u"Played "_s));
        QVERIFY(labelTexts(*plain).contains(InstanceTile::playedLine(plainInfo)));
        releaseOn(plain, Qt::LeftButton, QPoint(-5, -5));
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
        releaseOn(plain, Qt::RightButton, QPoint(5, 5));
        QCOMPARE(m_window->selectedInstance().id, u"vanilla"_s);
        QCOMPARE(m_window->pageStack()->currentWidget(), m_window->instancePage());
    }

    // The window fills the home grid from its start-up listing as it is made, so the first frame
    // shows the tiles instead of an empty grid filled a frame later.
    void homeGridIsFilledForTheFirstFrame()
    {
        const QWidget *home = m_window->pageStack()->widget(0);
        QCOMPARE(tileNames(*home), (QStringList{u"Halvoran Client"_s, u"Fabric Fun"_s,
                                                u"Plain"_s, u"Quilted"_s}));
    }

    // While a launch is being prepared only the launching instance's tile opens it.
    void tileWaitsForALaunch()
    {
        Account player = m_window->account();
        player.msRefreshToken = u"refresh"_s;
        m_window->accountsController().adoptRefreshed(player);
        m_window->play().beginLaunch();
        QVERIFY(m_window->play().isLaunching());
        m_window->openInstanceTile(u"vanilla"_s);
        QCOMPARE(m_window->status().toast()->text(),
                 u"A game is still starting. Pick another instance in a moment."_s);
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
        m_window->openInstanceTile(Instances::mainId());
        QCOMPARE(m_window->pageStack()->currentWidget(), m_window->instancePage());
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isLaunching(), 30000);
    }

    // The Library shows what the boxes ask for, an empty result says so, and its tiles open
    // their instance.
    void library()
    {
        m_window->showPage(PageKey::library);
        LibraryPage &page = *m_window->libraryPage();
        QTRY_COMPARE(page.shown().size(), 6);
        page.filter()->setCurrentIndex(2); // Fabric
        page.sort()->setCurrentIndex(1);   // Name
        QStringList shown;
        for (const Instances::Info &info : page.shown())
            shown.append(info.name);
        QCOMPARE(shown, (QStringList{u"Fabric Fun"_s, u"Old Pack"_s}));
        page.search()->setText(u"nothing like it"_s);
        QVERIFY(labelTexts(page).contains(u"No instances match."_s));
        QVERIFY(tilesBelow(page).isEmpty());

        page.search()->clear();
        const QList<InstanceTile *> tiles = tilesBelow(page);
        QCOMPARE(tiles.size(), 2);
        tiles.first()->onClick();
        QCOMPARE(m_window->selectedInstance().id, m_fabricId);
        QCOMPARE(m_window->pageStack()->currentWidget(), m_window->instancePage());
    }

    void sideColumn()
    {
        m_window->refreshAccountUi();
        HomeSideColumn *side = m_window->homePage()->sideColumn();
        QCOMPARE(side->accountName()->text(), u"Steve"_s);
        QCOMPARE(side->accountCaption()->text(), u"Microsoft account"_s);
        QCOMPARE(side->accountButton()->text(), u"Manage accounts"_s);
        QCOMPARE(side->updateCaption()->text(), u"Not checked for updates yet."_s);

        ScriptedUpdater updater;
        m_window->setUpdater(&updater);
        QCOMPARE(side->updateCaption()->text(), u"Not checked for updates yet."_s);
        updater.finishCheckUpToDate();
        QCOMPARE(side->updateCaption()->text(), u"You're on the latest version."_s);
        QCOMPARE(side->updateButton()->text(), u"Check for updates"_s);
        updater.available = true;
        m_window->setUpdateAvailable(true);
        QCOMPARE(side->updateCaption()->text(), u"A new version is ready to install."_s);
        QCOMPARE(side->updateButton()->text(), u"Update now"_s);
        m_window->setUpdater(nullptr);

        // A uuid without a name is no signed-in player here.
        Account nameless = m_window->account();
        nameless.name.clear();
        m_window->accountsController().adoptRefreshed(nameless);
        m_window->refreshAccountUi();
        QCOMPARE(side->accountName()->text(), u"Not signed in"_s);
        QCOMPARE(side->accountCaption()->text(), u"Sign in to play"_s);
        QCOMPARE(side->accountButton()->text(), u"Sign in with Microsoft"_s);
    }

private:
    // Selects the instance, shows its page and counts a new jar of it as on its way into its
    // trash; the jar's path.
    QString beginTrashMove(const QString &instanceId)
    {
        m_window->selectInstance(instanceId, false);
        const QString gameDir = contentGameFolder(m_window->selectedInstance());
        const QString jar = InstanceFixtures::writeFile(gameDir + u"/mods/big.jar"_s, "big");
        m_window->showPage(PageKey::instance);
        m_window->content().trash.enter(jar, gameDir);
        return jar;
    }

    // Reloads the content tab of the instance page shown and presses the Remove of its row.
    bool pressRemoveOfTheOnlyRow()
    {
        m_window->reloadContentTab();
        const auto *tab = m_window->instancePage()->findChild<ContentTab *>();
        if (!tab)
            return false;
        const auto removes = tab->findChildren<QPushButton *>();
        const auto remove = std::ranges::find_if(removes, [](const QPushButton *button) {
            return button->toolTip() == "Remove (moved to .halvoran-trash)"_L1;
        });
        if (remove == removes.end())
            return false;
        (*remove)->click();
        return true;
    }

    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<HomeWindow> m_window;
    QString m_fabricId;
};

QTEST_MAIN(InstancePagesTest)
#include "tst_instancepages.moc"
