/*
 * Drives the window's installer end to end, for mods, data packs and modpacks, and checks what a
 * player would notice: button label, toast, files on disk, focus and scroll position. Most tests
 * register versions with an in-process fake Modrinth, call installProject with a hit, the browse
 * page's target and a button, then spin the event loop until isBusy turns false. The installEnded
 * signal is watched alongside, so each finished install must report exactly once and a refused
 * press not at all. Two tests drop the shared fixture and build their own environment: one for
 * clearing leftovers at start, one against a separate services process.
 */
#include "FakeModrinth.h"
#include "FakeServer.h"
#include "FakeServicesLaunch.h"
#include "InstanceFixtures.h"
#include "PackArchive.h"
#include "WindowFixture.h"
#include "content/ContentServices.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "game/FabricProfile.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/ResultCard.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/StatusController.h"
#include "ui/window/pages/BrowsePage.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Lowercase hex digest of the bytes, 40 characters long. The pack index entry carries it for the
// jar being served, so both must come from the same bytes.
QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Builds the search hit that installProject receives. The type picks the path: a mod lands in the
// target, a datapack asks for a world first, a modpack makes a new instance. The slug is just the
// title in lower case, so "Sodium" gives "sodium"; the fake server looks versions up by the id.
QJsonObject hit(const QString &type, const QString &id, const QString &title)
{
    return {{u"_type"_s, type}, {u"project_id"_s, id}, {u"slug"_s, title.toLower()},
            {u"title"_s, title}};
}

} // namespace

// Qt Test runs each private slot as a test, with init before and cleanup after it, and once per
// row where a matching _data slot exists. No window, server or instance therefore carries over
// from one row to the next.
class ContentInstallerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The order matters. The server must listen before its base URL is handed to the fixture, and
    // both the fixture and the instance must exist before the window is built. If the listen check
    // fails, Qt Test skips the test body.
    void init()
    {
        m_server = std::make_unique<FakeServer>();
        QVERIFY(m_server->listen());
        m_modrinth = std::make_unique<FakeModrinth>(*m_server);
        m_world = std::make_unique<WindowFixture>(
            WindowFixture::Options{.servicesBase = m_server->baseUrl().toString(), .mock = true});
        m_survival = makeOwnInstance(u"Survival"_s);
        m_window = std::make_unique<HomeWindow>();
        m_window->resize(960, 640);
        m_window->selectInstance(m_survival, false);
        m_button = std::make_unique<QPushButton>(u"Install"_s);
    }
    // Tears down in the reverse order of init, so the window goes while its environment and server
    // still exist. Resetting an empty pointer does nothing, which lets a test call this early and
    // Qt Test call it again afterwards.
    void cleanup()
    {
        m_button.reset();
        m_window.reset();
        m_world.reset();
        m_modrinth.reset();
        m_server.reset();
    }

    // A mod goes into the selected instance, the card turns to "Installed", the index knows
    // the project, and a second press meanwhile is refused without disturbing the first.
    void installsModIntoSelectedInstance()
    {
        m_modrinth->addVersion(u"P1"_s, u"v1"_s, u"1.0"_s, u"sodium-1.0.jar"_s, "sodium",
                               {u"fabric"_s}, {u"1.20.1"_s});
        // The spy has to exist before the install starts, since it records only signals sent after
        // it was connected.
        const QSignalSpy ends(&m_window->installer(), &ContentInstaller::installEnded);
        m_window->installer().installProject(hit(u"mod"_s, u"P1"_s, u"Sodium"_s),
                                             m_window->browsePage()->target(), m_button.get());
        // Checked before the event loop runs again, so the busy state and the disabled button must
        // be set inside the installProject call itself. That is what closes the gap for a second
        // press.
        QVERIFY(m_window->installer().isBusy());
        QCOMPARE(m_button->text(), u"Installing…"_s);
        QVERIFY(!m_button->isEnabled());
        QPushButton other;
        m_window->installer().installProject(hit(u"modpack"_s, u"P2"_s, u"Pack"_s),
                                             m_window->browsePage()->target(), &other);
        QCOMPARE(m_window->status().toast()->text(), u"Another install is still running."_s);
        // The fake server lives in this process, so its replies need a running event loop;
        // QTRY_VERIFY spins it while polling.
        QTRY_VERIFY(!m_window->installer().isBusy());
        QCOMPARE(m_button->text(), u"Installed"_s);
        QVERIFY(!m_button->isEnabled());
        QCOMPARE(m_window->status().toast()->text(), u"Installed Sodium into Survival"_s);
        // One end, of the install that ran; the refused press is none.
        QCOMPARE(ends.size(), 1);
        // The extra parentheses keep the commas inside the braces from being read by the macro as
        // further arguments.
        QCOMPARE(ends.first(), (QVariantList{true, u"Installed Sodium into Survival"_s}));
        QCOMPARE(InstanceFixtures::fileContent(m_window->selectedInstance().gameDir
                                               + u"/mods/sodium-1.0.jar"_s),
                 QByteArray("sodium"));
        // The lookup is given only the project id and the type, so a match can't come from the
        // title or slug.
        QVERIFY(m_window->content().installed.isInstalled({{u"project_id"_s, u"P1"_s}}, u"mod"_s));
        // The refused button started without text and must still have none: no "Installing…" label
        // was put on it.
        QCOMPARE(other.text(), QString());
    }

    // The target's refusals leave the button as it was and send nothing.
    void refusesForTarget_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("toast");
        QTest::newRow("game running") << true
                                      << u"Close Minecraft first; files aren't changed while "
                                         u"Survival is running."_s;
        QTest::newRow("vanilla instance") << false
                                          << u"Vanilla has no mod loader. Pick a Fabric instance."_s;
    }
    // Everything after the call is checked without waiting, so a refusal must be complete when
    // installProject returns. It shows a toast but sends no installEnded, unlike a dismissed world
    // menu, which does send one.
    void refusesForTarget()
    {
        QFETCH(bool, running);
        QFETCH(QString, toast);
        if (running) {
            addStandInRun(*m_window, m_survival);
        } else {
            Instances::NewInstance vanilla;
            vanilla.name = u"Vanilla"_s;
            vanilla.mcVersion = u"1.20.1"_s;
            vanilla.loader = u"vanilla"_s;
            Instances::Info made;
            QVERIFY(Instances::create(vanilla, &made));
            // The views must learn of the new instance before the target is read; the expected
            // toast names Vanilla, not the Survival instance chosen in init.
            m_window->refreshInstanceViews(made.id);
        }
        const QSignalSpy ends(&m_window->installer(), &ContentInstaller::installEnded);
        m_window->installer().installProject(hit(u"mod"_s, u"P1"_s, u"Sodium"_s),
                                             m_window->browsePage()->target(), m_button.get());
        QCOMPARE(m_window->status().toast()->text(), toast);
        QCOMPARE(ends.size(), 0);
        QCOMPARE(m_button->text(), u"Install"_s);
        QVERIFY(m_button->isEnabled());
        QVERIFY(!m_window->installer().isBusy());
        QVERIFY(m_modrinth->calls().isEmpty());
    }

    // The world menu lists the worlds under its heading; a pick installs into that world, and
    // dismissing it hands the button back.
    void dataPackMenu_data()
    {
        QTest::addColumn<bool>("pick");
        QTest::newRow("picked") << true;
        QTest::newRow("dismissed") << false;
    }
    void dataPackMenu()
    {
        QFETCH(bool, pick);
        const QString game = m_window->selectedInstance().gameDir;
        // One world folder gives the menu one entry to offer, next to its heading.
        QDir().mkpath(game + u"/saves/Castle"_s);
        m_modrinth->addVersion(u"D1"_s, u"v1"_s, u"1.0"_s, u"tweaks.zip"_s, "tweaks",
                               {u"datapack"_s}, {u"1.20.1"_s});
        const QSignalSpy ends(&m_window->installer(), &ContentInstaller::installEnded);
        m_window->installer().installProject(hit(u"datapack"_s, u"D1"_s, u"Tweaks"_s),
                                             m_window->browsePage()->target(), m_button.get());
        // The menu appears some time after the call returns, so the test polls for it before
        // taking the pointer.
        QTRY_VERIFY(m_window->installer().worldMenu());
        QMenu *menu = m_window->installer().worldMenu();
        const QList<QAction *> actions = menu->actions();
        // The heading is itself an action, disabled so it can't be chosen, followed by one entry
        // for Castle.
        QCOMPARE(actions.size(), 2);
        QVERIFY(!actions.first()->isEnabled());
        QCOMPARE(actions.first()->text(), u"Add Tweaks to which world?"_s);
        QCOMPARE(actions.last()->text(), u"Castle"_s);
        if (pick) {
            // Triggering an action from code doesn't close its menu the way a click does, so the
            // menu is closed by hand afterwards.
            actions.last()->trigger();
            menu->close();
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
        QTRY_VERIFY(!m_window->installer().isBusy());
        QCOMPARE(QFileInfo::exists(game + u"/saves/Castle/datapacks/tweaks.zip"_s), pick);
        QCOMPARE(m_button->text(), pick ? u"Installed"_s : u"Install"_s);
        QCOMPARE(m_button->isEnabled(), !pick);
        // Both outcomes end exactly once. A pick reports true with a message; a dismissal reports
        // false with an empty one, and the button is back to an enabled "Install".
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first().at(0).toBool(), pick);
        QCOMPARE(ends.first().at(1).toString().isEmpty(), !pick);
    }

    // Catches the world menu drawn in the toolkit's white look (the window's sheet missed the
    // menus it parents) and one running out of the window: under a card's Install button at the
    // window's right edge, with a title of 300 characters.
    void worldMenuTakesTheThemeInsideTheWindow()
    {
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *button = new QPushButton(u"Install"_s, m_window->centralWidget());
        // The button ends 20 pixels short of the central widget's right edge (140 - 120), so a
        // wide menu opened at its left corner would stick out of the window.
        button->setGeometry(m_window->centralWidget()->width() - 140, 200, 120, 34);
        button->show();
        QDir().mkpath(m_window->selectedInstance().gameDir + u"/saves/Castle"_s);
        m_modrinth->addVersion(u"D1"_s, u"v1"_s, u"1.0"_s, u"long.zip"_s, "long", {u"datapack"_s},
                               {u"1.20.1"_s});
        // 11 characters of markup and text plus 289 wide letters make 300. The tags also show
        // whether a title from the service would be rendered as rich text.
        const QString title = u"<b>Long</b>"_s + QString(289, u'W');
        m_window->installer().installProject(hit(u"datapack"_s, u"D1"_s, title),
                                             m_window->browsePage()->target(), button);
        QTRY_VERIFY(m_window->installer().worldMenu()
                    && m_window->installer().worldMenu()->isVisible());
        QMenu *menu = m_window->installer().worldMenu();
        QVERIFY(QTest::qWaitForWindowExposed(menu));

        const QImage drawn = menu->grab().toImage();
        // Sampled near the left edge at half height, to hit the menu's background rather than its
        // text.
        QCOMPARE(drawn.pixelColor(4, drawn.height() / 2), QColor(0x1a, 0x1b, 0x20));
        // Both rectangles are in global coordinates, because a menu is a top-level window of its
        // own.
        const QRect window(m_window->mapToGlobal(QPoint()), m_window->size());
        QVERIFY(window.contains(menu->geometry()));
        const auto *heading = menu->findChild<QLabel *>(u"worldMenuHeading"_s);
        QVERIFY(heading);
        QVERIFY(heading->width() <= 360);
        // The label may shorten the title to fit 360 pixels, so only its start and end are
        // compared. The tags must stay visible as typed, which the plain text format ensures,
        // while the action keeps the whole title.
        QVERIFY2(heading->text().startsWith(u"Add <b>"_s), qPrintable(heading->text()));
        QVERIFY(heading->text().endsWith(u" to which world?"_s));
        QCOMPARE(heading->textFormat(), Qt::PlainText);
        QCOMPARE(menu->actions().first()->text(), u"Add %1 to which world?"_s.arg(title));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!m_window->installer().isBusy());
    }

    // A modpack from its card becomes a new instance that is selected and shown.
    void modpackBecomesInstance()
    {
        const QByteArray jar = "pack mod";
        const QJsonArray files{PackArchive::fileEntry(
            u"mods/m.jar"_s, {m_modrinth->servePackHostFile(u"cdn.modrinth.com"_s, u"m.jar"_s, jar)},
            sha1Of(jar))};
        // The pack's Fabric loader is looked up in this list, so it must be served before the
        // install begins.
        m_server->serve(FabricProfile::loaderListUrl(u"1.21.11"_s).path(),
                        FakeReply::ok(R"([{"loader": {"version": "0.16.9", "stable": true}}])"));
        m_modrinth->addModpackVersion(
            u"PK"_s, u"v1"_s, u"pack.mrpack"_s,
            PackArchive().index(PackArchive::fabricIndex(files)).add(u"overrides/options.txt"_s, "o").build());
        m_button->setText(u"Create instance"_s);
        const QSignalSpy ends(&m_window->installer(), &ContentInstaller::installEnded);
        m_window->installer().installProject(hit(u"modpack"_s, u"PK"_s, u"Adventure"_s),
                                             m_window->browsePage()->target(), m_button.get());
        // Waits for the label instead of the busy flag. The flag is then checked without waiting,
        // so the installer must be idle by the time "Created" is seen.
        QTRY_VERIFY_WITH_TIMEOUT(m_button->text() == u"Created"_s, 20000);
        // One end for the pack, none for the version choice on the way.
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends.first(), (QVariantList{true, u"Created Adventure"_s}));
        QVERIFY(!m_window->installer().isBusy());
        QCOMPARE(m_window->status().toast()->text(), u"Created Adventure"_s);
        const Instances::Info &shown = m_window->selectedInstance();
        QCOMPARE(shown.name, u"Adventure"_s);
        QCOMPARE(m_window->pages().currentKey(), PageKey::instance);
        QCOMPARE(InstanceFixtures::filesBelow(shown.gameDir),
                 (QStringList{u"mods/m.jar"_s, u"options.txt"_s}));
        // No work folder may remain. Its name starts with a dot, which counts as hidden on Unix,
        // so the listing has to ask for hidden entries too.
        QCOMPARE(QDir(Instances::instancesDir()).entryList({u".mrpack-*"_s}, QDir::Dirs | QDir::Hidden),
                 QStringList());
    }

    // A pack install or a download cut short by an ended process leaves its work folder or
    // its part file; the next start removes them, but not a part file still being written, and
    // never a player's own "*.part" file.
    void startRemovesLeftoverWorkFolder()
    {
        // Releases the window and environment from init, since this test needs files in place
        // before its own window starts.
        cleanup();
        WindowFixture world;
        const QString leftover = Instances::instancesDir() + u"/.mrpack-20250131-235959"_s;
        InstanceFixtures::writeFile(leftover + u"/pack.mrpack"_s, "cut short");
        Instances::NewInstance request;
        request.name = u"Cut"_s;
        request.mcVersion = u"1.21.11"_s;
        Instances::Info cut;
        QVERIFY(Instances::create(request, &cut));
        const QString marked = u".halvoran-0123456789abcdef.part"_s;
        const QDateTime hourAgo = QDateTime::currentDateTime().addSecs(-3600);
        const QStringList abandoned{cut.gameDir + u"/saves/Castle/datapacks/"_s + marked,
                                    Paths::librariesDir() + u"/org/lwjgl/"_s + marked};
        const QStringList players{cut.gameDir + u"/saves/Castle/datapacks/tweaks.zip.part"_s,
                                  cut.gameDir + u"/mods/notes.part"_s,
                                  Paths::librariesDir() + u"/org/lwjgl/my.pack.part"_s};
        for (const QString &path : abandoned + players) {
            InstanceFixtures::writeFile(path, "an hour old");
            InstanceFixtures::setModified(path, hourAgo);
        }
        // Has the same name form as the abandoned files but a fresh modification time, where those
        // were set back 3600 seconds. Age is what must save it.
        const QString inFlight = cut.gameDir + u"/mods/.halvoran-fedcba9876543210.part"_s;
        InstanceFixtures::writeFile(inFlight, "being written");
        // Building the window is the start that sets off the removal, so it comes after all the
        // files are written.
        HomeWindow window;
        QTRY_VERIFY(!QFileInfo::exists(leftover));
        for (const QString &path : abandoned)
            QTRY_VERIFY2(!QFileInfo::exists(path), qPrintable(path));
        // Looked at only after the abandoned files are gone, so the removal has demonstrably run
        // by then; checked earlier, this would pass without proving anything.
        for (const QString &path : players)
            QCOMPARE(InstanceFixtures::fileContent(path), "an hour old");
        QVERIFY(QFileInfo::exists(inFlight));
    }

    // Against fake-services as a player's shell check runs it: a seeded mod and the seeded
    // pack install through the window.
    void installsFromFakeServices()
    {
        cleanup();
        TestEnvironment fixtures;
        QVERIFY(QDir().mkpath(fixtures.path(u"fixtures"_s)));
        // The Fabric loaders the seeded pack is checked against.
        fixtures.writeFile(u"fixtures/fabric-meta/v2/versions/loader/1.21.11/index.json"_s,
                           R"([{"loader": {"version": "0.19.5", "stable": true}}])");
        QProcess services;
        const QString base =
            startFakeServices(services, QStringLiteral(FAKE_SERVICES_PATH),
                              {u"--root"_s, fixtures.path(u"fixtures"_s), u"--seconds"_s, u"120"_s});
        QVERIFY2(base.startsWith("http://127.0.0.1:"_L1), qPrintable(base));
        // The base address is known only once the process has started, so the fixture, the
        // instance and the window follow it.
        WindowFixture world({.servicesBase = base, .mock = true});
        Instances::NewInstance request;
        request.name = u"Fresh"_s;
        request.mcVersion = u"1.21.11"_s;
        Instances::Info fresh;
        QVERIFY(Instances::create(request, &fresh));
        HomeWindow window;
        window.selectInstance(fresh.id, false);
        QPushButton button;
        window.installer().installProject(hit(u"mod"_s, u"AANobbMI"_s, u"Sodium"_s),
                                          window.browsePage()->target(), &button);
        QTRY_VERIFY_WITH_TIMEOUT(!window.installer().isBusy(), 20000);
        QCOMPARE(window.status().toast()->text(), u"Installed Sodium into Fresh"_s);
        QCOMPARE(InstanceFixtures::filesBelow(fresh.gameDir + u"/mods"_s),
                 QStringList{u"sodium-1.0.0.jar"_s});
        window.installer().installProject(hit(u"modpack"_s, u"genpack1"_s, u"Generated Pack"_s),
                                          window.browsePage()->target(), &button);
        QTRY_VERIFY_WITH_TIMEOUT(!window.installer().isBusy(), 20000);
        QCOMPARE(window.status().toast()->text(), u"Created Generated Pack"_s);
        // Selection has moved to the new pack instance, so these are its files and not those of
        // Fresh.
        QCOMPARE(InstanceFixtures::filesBelow(window.selectedInstance().gameDir),
                 (QStringList{u"mods/pack-mod.jar"_s, u"options.txt"_s}));
        services.terminate();
        QVERIFY(services.waitForFinished(10000));
    }

    // Both rows expect the same stillness; they differ in how the press is made and in whether the
    // focus ring shows afterwards.
    void installLeavesTheListStill_data()
    {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("pressed with the mouse") << false;
        QTest::newRow("pressed with Space") << true;
    }

    // Catches a list that moves under the pointer: Install disables itself, and Qt would hand its
    // focus to the next card's control and scroll that into view. Every card stays where it was,
    // through the install and after it, and the focus stays on the pressed card.
    void installLeavesTheListStill()
    {
        QFETCH(bool, keyboard);
        // Eight cards are meant to overflow the 640 pixel high window, which the scroll bar check
        // below confirms. For i = 0 this gives project id-mod0, titled MOD0, with the file
        // mod0.jar.
        for (int i = 0; i < 8; ++i) {
            const QString slug = u"mod%1"_s.arg(i);
            m_modrinth->addProject({{u"id"_s, QString(u"id-"_s + slug)}, {u"slug"_s, slug},
                                    {u"title"_s, slug.toUpper()}, {u"project_type"_s, u"mod"_s},
                                    {u"author"_s, u"someone"_s}, {u"description"_s, u"A mod"_s}});
            m_modrinth->addVersion(u"id-"_s + slug, u"v"_s + slug, u"1.0"_s, slug + u".jar"_s,
                                   slug.toUtf8(), {u"fabric"_s}, {u"1.20.1"_s});
        }
        m_window->showPage(PageKey::browse);
        m_window->show();
        // Keyboard focus is only given to widgets in the active window, so the focus checks would
        // mean nothing without this.
        QApplication::setActiveWindow(m_window.get());
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        BrowsePage &browse = *m_window->browsePage();
        QTRY_COMPARE(browse.results().size(), 8);
        // Climbs three parents from the list to its scroll area. The cast gives null if that
        // nesting changes, and the next check stops the test there.
        auto *area = qobject_cast<QScrollArea *>(browse.listWidget()->parentWidget()->parentWidget()->parentWidget());
        QVERIFY(area);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        // Starting away from the top leaves room for a jump in either direction. The value is read
        // back later, as the bar clamps it to its maximum.
        area->verticalScrollBar()->setValue(40);

        // The lowest card shown whole, with cards below it.
        ResultCard *pressed = nullptr;
        // Positions are taken relative to the window, so both a scroll and a change in the layout
        // would show as a difference.
        const auto geometries = [&browse] {
            QList<QRect> rects;
            for (const BrowsePage::Result &result : browse.results())
                rects.append(QRect(result.card->mapTo(browse.window(), QPoint()), result.card->size()));
            return rects;
        };
        // Each later match replaces the earlier one, leaving the last fully visible card. It must
        // not be the last result, or there would be no following card for the focus to jump to.
        for (const BrowsePage::Result &result : browse.results()) {
            const QRect inView(result.card->mapTo(area->viewport(), QPoint()), result.card->size());
            if (area->viewport()->rect().contains(inView))
                pressed = result.card;
        }
        QVERIFY(pressed && pressed != browse.results().last().card);
        const int scrolled = area->verticalScrollBar()->value();
        const QList<QRect> before = geometries();

        QPushButton *install = pressed->installButton();
        if (keyboard) {
            // Reaches Install by Tab from the card's page button, so the focus arrives through the
            // keyboard and the ring is expected to show.
            pressed->pageButton()->setFocus();
            QTest::keyClick(pressed->pageButton(), Qt::Key_Tab);
            QVERIFY(install->hasFocus());
            QTest::keyClick(install, Qt::Key_Space);
        } else {
            QTest::mouseClick(install, Qt::LeftButton);
        }
        QVERIFY(m_window->installer().isBusy());
        QCOMPARE(area->verticalScrollBar()->value(), scrolled);
        QCOMPARE(geometries(), before);
        // The focus moves to the card itself, since its disabled button can no longer hold it.
        QCOMPARE(QApplication::focusWidget(), pressed);
        QCOMPARE(bool(KeyboardFocusRing::shownRing()), keyboard);

        QTRY_VERIFY(!m_window->installer().isBusy());
        QCOMPARE(pressed->action(), ResultCard::Action::Installed);
        QCOMPARE(area->verticalScrollBar()->value(), scrolled);
        QCOMPARE(geometries(), before);
        QCOMPARE(QApplication::focusWidget(), pressed);
    }

private:
    // Declared in the order they depend on each other, so the implicit destruction also runs from
    // button to server.
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<FakeModrinth> m_modrinth;
    std::unique_ptr<WindowFixture> m_world;
    std::unique_ptr<HomeWindow> m_window;
    std::unique_ptr<QPushButton> m_button;
    // Id of the instance made in init; used to select it and to mark it as running.
    QString m_survival;
};

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(ContentInstallerTest)
#include "tst_contentinstaller.moc"
#include "game/FabricProfile.h"
