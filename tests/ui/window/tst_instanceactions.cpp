// Selection, the copy of an instance from the previous launcher, and the maintenance actions of
// the window, with their dialogs answered as a player would.
#include "InstanceFixtures.h"
#include "Unprivileged.h"
#include "WindowFixture.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "selftest/DialogAnswerer.h"
#include "selftest/ShotRun.h"
#include "ui/widgets/InstancePopup.h"
#include "ui/window/HomeWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

class InstanceActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test and each data row. The fixture comes first because its
    // environment gives the old folder's path, and the legacy directory is set before the window
    // exists, so whatever the window reads of it while being built is already there.
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        makeOldLauncherFolder(m_fixture->environment.path(u"old"_s));
        Instances::setLegacyDir(m_fixture->environment.path(u"old"_s));
        m_window = std::make_unique<HomeWindow>();
        // Steve gets no tokens here. A test that needs some copies the window's account, fills
        // them in and adopts it again.
        Account steve;
        steve.uuid = u"0123456789abcdef0123456789abcdef"_s;
        steve.name = u"Steve"_s;
        m_window->accountsController().adoptRefreshed(steve);
    }

    // The window goes before the fixture whose folders it works in. The legacy directory is static
    // state that would outlive both, so it is emptied in between.
    void cleanup()
    {
        m_window.reset();
        Instances::setLegacyDir(QString());
        m_fixture.reset();
    }

    // The main instance has to come first and be the current one. The loop looks for Pack and
    // Forged by id, which leaves their order after it open.
    void switcherListsInstances()
    {
        const QList<InstanceEntry> entries = m_window->instanceEntries();
        QCOMPARE(entries.size(), 3);
        QVERIFY(entries.first().main);
        QVERIFY(entries.first().current);
        for (const InstanceEntry &entry : entries) {
            if (entry.id == "Pack"_L1) {
                QVERIFY(entry.pending);
                QVERIFY(entry.supported);
                QVERIFY2(entry.subtitle.endsWith(u" · copied on first Play"_s),
                         qPrintable(entry.subtitle));
            } else if (entry.id == "Forged"_L1) {
                // An instance that can't be taken over must not promise a copy in its subtitle.
                QVERIFY(!entry.supported);
                QVERIFY(!entry.subtitle.contains(u"copied"_s));
            }
        }
    }

    // The copy leaves the old folder exactly as it was and becomes the selection.
    void copiesAPendingInstance()
    {
        // Hashed before the selection, so the comparison at the end covers what selecting does to
        // the old folder as well as what copying does.
        const QString oldPack = m_fixture->environment.path(u"old/instances/Pack"_s);
        const QByteArray before = InstanceFixtures::treeHash(oldPack);
        m_window->selectInstance(u"Pack"_s, true);
        QVERIFY(m_window->selectedInstance().pending);
        QCOMPARE(m_window->status().toast()->text(),
                 u"Old Pack will be copied from your old launcher when you press Play."_s);
        bool nextCalled = false;
        // The copy goes on after this call returns, and the callback is the sign that it has
        // ended. The wait below runs the event loop, up to 20 seconds, so that it can.
        m_window->play().copyPendingThen([&nextCalled] { nextCalled = true; });
        QVERIFY(QTest::qWaitFor([&] { return nextCalled; }, 20000));
        QVERIFY(!m_window->selectedInstance().pending);
        // Both sides go through cleanPath, so a doubled or trailing slash can't fail the
        // comparison.
        QCOMPARE(QDir::cleanPath(m_window->selectedInstance().folder),
                 QDir::cleanPath(Instances::instancesDir() + u"/Pack"_s));
        // The world file shows that the instance's contents came along, not just its folder.
        QVERIFY(QFileInfo::exists(m_window->selectedInstance().gameDir + u"/saves/World/level.dat"_s));
        QCOMPARE(m_window->selectedGameDir(), m_window->selectedInstance().gameDir);
        QCOMPARE(InstanceFixtures::treeHash(oldPack), before);
        QVERIFY(m_window->console().document()->toPlainText().contains(u"Copied to "_s));
    }

    // While an attempt is under way only its own instance may be picked.
    void selectionWaitsForTheAttempt()
    {
        const QString other = makeOwnInstance(u"Other"_s);
        // The session refresh keeps the attempt open until the unreachable service fails it.
        Account player = m_window->account();
        player.msRefreshToken = u"refresh"_s;
        m_window->accountsController().adoptRefreshed(player);
        // The attempt has to count as launching by the time this returns: the refused selection
        // below relies on it, with no event loop run in between.
        m_window->play().beginLaunch();
        QVERIFY(m_window->play().isLaunching());
        m_window->selectInstance(other, true);
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
        QCOMPARE(m_window->status().toast()->text(),
                 u"A game is still starting. Pick another instance in a moment."_s);
        // The same selection that was refused is made again once the attempt has ended, so the
        // refusal is shown to last no longer than the attempt.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isLaunching(), 30000);
        m_window->selectInstance(other, true);
        QCOMPARE(m_window->selectedInstance().id, other);
        // The subtitle joins the instance's name and the player's, so it shows that Play follows
        // the new selection too.
        QCOMPARE(m_window->play().playSubtitle(), u"Other · Steve"_s);
    }

    // Play during a re-download is refused without ending the re-download's task bar and busy
    // state, and without an attempt of its own.
    void playWaitsForTheRedownload()
    {
        // The token runs for another hour (3600 seconds), so the refusal below can't be put down
        // to a stale session.
        Account player = m_window->account();
        player.accessToken = u"token"_s;
        player.accessTokenExpiry = QDateTime::currentDateTimeUtc().addSecs(3600);
        m_window->accountsController().adoptRefreshed(player);
        m_window->onReinstallGame();
        QVERIFY(m_window->play().isPreparing());
        m_window->onPlay();
        QVERIFY(!m_window->play().isLaunching());
        QVERIFY(m_window->play().isPreparing());
        QVERIFY(!m_window->status().taskBar()->isHidden());
        QCOMPARE(m_window->status().toast()->text(),
                 u"The game files are being downloaded. Play in a moment."_s);
        // The list is only read; as_const keeps the range loop from detaching it.
        for (const QAbstractButton *button : std::as_const(m_window->navButtons()))
            QVERIFY(!button->isEnabled());
        // Waits for the re-download to end, however it ends, before cleanup destroys the window it
        // belongs to.
        QTRY_VERIFY_WITH_TIMEOUT(!m_window->play().isPreparing(), 60000);
    }

    // "main" matches neither branch of the test, so that row deletes with the selection the window
    // opened on.
    void deleteRefusals_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::newRow("main") << u"main"_s << u"Can't delete Halvoran Client"_s;
        QTest::newRow("not copied") << u"pending"_s << u"Can't delete this instance"_s;
        QTest::newRow("running") << u"running"_s << u"Doomed is running"_s;
    }
    void deleteRefusals()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        QFETCH(QString, which);
        QFETCH(QString, title);
        // Made in all three rows, although only "running" selects it: the last check can then show
        // for each refusal that this folder was left alone.
        const QString doomed = makeOwnInstance(u"Doomed"_s);
        if (which == "pending"_L1) {
            m_window->selectInstance(u"Pack"_s, false);
        } else if (which == "running"_L1) {
            m_window->selectInstance(doomed, false);
            addStandInRun(*m_window, doomed);
        }
        // Queued before the delete call, which doesn't return until its dialog is answered. The
        // title and the found flag are filled in meanwhile, so the answer has to live until then.
        DialogAnswerer::Answer answer(u"OK"_s);
        answerer.answerSoon(answer, 0);
        m_window->onDeleteInstance();
        QVERIFY(answer.found);
        QCOMPARE(answer.title, title);
        QVERIFY(QFileInfo::exists(Instances::instancesDir() + u'/' + doomed));
    }

    // Asks twice about the same instance: the first question is turned down and must change
    // nothing, the second is confirmed and must remove it.
    void deleteAsksFirst()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        const QString doomed = makeOwnInstance(u"Doomed"_s);
        const QString folder = Instances::instancesDir() + u'/' + doomed;
        m_window->selectInstance(doomed, false);

        // No button has an empty text: the dialog is rejected, as Escape does.
        DialogAnswerer::Answer escaped{QString()};
        answerer.answerSoon(escaped, 0);
        m_window->onDeleteInstance();
        // Only the title is checked for this answer, since no button was there to be found.
        QCOMPARE(escaped.title, u"Delete \"Doomed\"?"_s);
        QVERIFY(QFileInfo::exists(folder));
        QCOMPARE(m_window->selectedInstance().id, doomed);

        DialogAnswerer::Answer confirmed(u"Delete"_s);
        answerer.answerSoon(confirmed, 0);
        m_window->onDeleteInstance();
        QVERIFY(confirmed.found);
        // The instance leaves at once; its files go on a worker while the window shows it busy.
        QVERIFY(!QFileInfo::exists(folder));
        // With the selected instance gone, the selection and its game folder fall back to the main
        // instance.
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
        QCOMPARE(m_window->selectedGameDir(), Paths::defaultGameDir());
        // This has to be checked before the event loop runs again. The wait on the next line runs
        // it, and the worker's end then enables the buttons.
        QVERIFY(!m_window->navButtons().first()->isEnabled());
        QTRY_COMPARE(m_window->status().toast()->text(), u"Deleted Doomed"_s);
        QVERIFY(m_window->navButtons().first()->isEnabled());
        // filter matches part of a name, so a folder left under a longer name with Doomed in it
        // would fail this too.
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()).filter(u"Doomed"_s),
                 QStringList());
        QVERIFY(m_window->console().document()->toPlainText().contains(u"Deleted instance Doomed"_s));
    }

    // Catches a deletion that takes whatever is selected once the player says yes: an install
    // that ends while the question is open selects its new instance, and that one stays.
    void deleteTakesTheInstanceAskedAbout()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        const QString doomed = makeOwnInstance(u"Doomed"_s);
        const QString installed = makeOwnInstance(u"Just Installed"_s);
        m_window->selectInstance(doomed, false);

        // This timer fires inside the dialog's own event loop, the only place where code can run
        // while onDeleteInstance is waiting. It looks every 20 ms for the question and then
        // changes the selection once.
        QTimer selectWhileAsked;
        selectWhileAsked.setInterval(20);
        connect(&selectWhileAsked, &QTimer::timeout, this, [&] {
            if (!QApplication::activeModalWidget())
                return;
            selectWhileAsked.stop();
            m_window->selectInstance(installed, false);
        });
        selectWhileAsked.start();
        DialogAnswerer::Answer confirmed(u"Delete"_s);
        answerer.answerSoon(confirmed, 0);
        m_window->onDeleteInstance();

        QCOMPARE(confirmed.title, u"Delete \"Doomed\"?"_s);
        // The timer stops itself only after it has seen a modal dialog. A stopped timer therefore
        // proves that the selection changed while the question was open, without which the checks
        // below would show nothing.
        QVERIFY(!selectWhileAsked.isActive());
        QVERIFY(!QFileInfo::exists(Instances::instancesDir() + u'/' + doomed));
        QVERIFY(QFileInfo::exists(Instances::instancesDir() + u'/' + installed));
        // Deleting an instance that is no longer selected must not send the selection back to the
        // main one.
        QCOMPARE(m_window->selectedInstance().id, installed);
        QTRY_COMPARE(m_window->status().toast()->text(), u"Deleted Doomed"_s);
    }

    // A close with games running names how many and, on no or Escape, leaves window and games
    // as they were; without games the window closes at once.
    void closeAsksWhileGamesRun_data()
    {
        // One game and several are worded differently, so each wording has a row.
        QTest::addColumn<int>("games");
        QTest::addColumn<QString>("title");
        QTest::newRow("one") << 1 << u"A game is running. Close it?"_s;
        QTest::newRow("two") << 2 << u"2 games are running. Close them?"_s;
    }

    void closeAsksWhileGamesRun()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        QFETCH(int, games);
        QFETCH(QString, title);
        m_window->show();
        // All the runs belong to the main instance. With 2 games the title must say 2, so it
        // counts games and not the instances that have one running.
        for (int i = 0; i < games; ++i)
            addStandInRun(*m_window, Instances::mainId());
        // No button has an empty text: the dialog is rejected, as Escape does.
        DialogAnswerer::Answer kept{QString()};
        answerer.answerSoon(kept, 0);
        // QWidget::close returns false when the window turns the close event down.
        QVERIFY(!m_window->close());
        QCOMPARE(kept.title, title);
        QVERIFY(m_window->isVisible());
        QCOMPARE(m_window->games().aliveCountFor(Instances::mainId()), games);

        // The runs stay in the list and are only marked as ended, so the question has to depend on
        // living games. No answer is queued for the second close, which must ask nothing.
        for (RunningGame *run : m_window->games().runs())
            run->alive = false;
        QVERIFY(m_window->close());
        QVERIFY(!m_window->isVisible());
    }

    void resetRefusedWhileMainRuns()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        // This file stands for the player's worlds: it has to survive the refusal and be gone
        // after the reset that is confirmed.
        const QString kept = InstanceFixtures::writeFile(
            Paths::defaultGameDir() + u"/saves/World/level.dat"_s, "level");
        addStandInRun(*m_window, Instances::mainId());
        DialogAnswerer::Answer answer(u"OK"_s);
        answerer.answerSoon(answer, 0);
        m_window->onResetInstance();
        QVERIFY(answer.found);
        QVERIFY(answer.labelTexts.contains(u"Close Minecraft first."_s));
        QVERIFY(QFileInfo::exists(kept));

        m_window->games().runs().find(1)->alive = false;
        DialogAnswerer::Answer confirmed(u"Yes"_s);
        answerer.answerSoon(confirmed, 0);
        m_window->onResetInstance();
        QCOMPARE(confirmed.title, u"Reset instance?"_s);
        QVERIFY(!QFileInfo::exists(kept));
        QVERIFY(QDir(Paths::defaultGameDir()).isEmpty());
        // The folder is already empty, but the window stays busy until the toast reports the end.
        QVERIFY(!m_window->navButtons().first()->isEnabled());
        QTRY_COMPARE(m_window->status().toast()->text(), u"Instance reset"_s);
        QVERIFY(m_window->navButtons().first()->isEnabled());
        // Once the toast shows, no entry with "reset" in its name may be left among the instances.
        QCOMPARE(InstanceFixtures::entryNames(Instances::instancesDir()).filter(u"reset"_s),
                 QStringList());
    }

    // Catches a reset that tells the player "Instance reset" when its empty folder could not be
    // made (a full disk; here an instances folder that takes no new entries): the dialog says
    // what failed and why, and the files are all still there.
    void resetThatCantMakeTheFolderSaysWhy()
    {
        // Permission bits don't bind root, and this test rests on them.
        UNPRIVILEGED_OR_RERUN();
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        const QString kept = InstanceFixtures::writeFile(
            Paths::defaultGameDir() + u"/saves/World/level.dat"_s, "level");
        const QString instances = Instances::instancesDir();
        QVERIFY(QFile::setPermissions(instances, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // A failed check returns from the test at once; the guard gives the write permission back
        // on that way out too.
        const auto restore = qScopeGuard([&instances] {
            QFile::setPermissions(instances, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner);
        });
        DialogAnswerer::Answer confirmed(u"Yes"_s);
        answerer.answerSoon(confirmed, 0);
        // The failure's dialog follows the question's; it is answered once it shows.
        DialogAnswerer::Answer told(u"OK"_s);
        QTimer afterTheQuestion;
        afterTheQuestion.setInterval(20);
        connect(&afterTheQuestion, &QTimer::timeout, this, [&] {
            // The first question is modal as well, so the title decides which dialog this is.
            const QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal->windowTitle() != "Couldn't reset instance"_L1)
                return;
            afterTheQuestion.stop();
            answerer.answerSoon(told, 0);
        });
        afterTheQuestion.start();
        m_window->onResetInstance();
        QCOMPARE(confirmed.title, u"Reset instance?"_s);
        // The second dialog was found and answered. Its text has to carry the folder in the
        // system's own notation and the system's reason.
        QVERIFY(told.found);
        const QString why = u"Couldn't make the empty folder %1: Permission denied. Nothing was "
                            u"reset."_s.arg(QDir::toNativeSeparators(Paths::defaultGameDir()));
        QVERIFY2(told.labelTexts.contains(why), qPrintable(told.labelTexts));
        // Checked without waiting: after a failed reset the window must not be left busy.
        QVERIFY(m_window->navButtons().first()->isEnabled());
        QVERIFY(m_window->status().toast()->text() != "Instance reset"_L1);
        QCOMPARE(InstanceFixtures::fileContent(kept), "level");
    }

    // Catches a deletion or reset that tells the player all went while files stayed on the
    // disk: the toast and the console name the file and what the system said.
    void removalTellsWhatStayed_data()
    {
        // The toast column holds only the opening of the text; the test checks the file's name and
        // the reason separately.
        QTest::addColumn<bool>("reset");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("toast");
        QTest::newRow("delete") << false << u"Delete"_s
                                << u"Deleted Doomed, but some of its files stayed on the disk. "_s;
        QTest::newRow("reset") << true << u"Yes"_s
                               << u"Instance reset, but some files stayed on the disk. "_s;
    }
    void removalTellsWhatStayed()
    {
        UNPRIVILEGED_OR_RERUN();
        QFETCH(bool, reset);
        QFETCH(QString, answer);
        QFETCH(QString, toast);
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        // Doomed is made only in the delete row, because the conditional evaluates just the branch
        // it takes.
        const QString gameDir =
            reset ? Paths::defaultGameDir()
                  : Instances::instancesDir() + u'/' + makeOwnInstance(u"Doomed"_s);
        if (!reset)
            m_window->selectInstance(u"Doomed"_s, false);
        InstanceFixtures::writeFile(gameDir + u"/saves/World/level.dat"_s, "level");
        // Removing a file needs write permission on its folder, not on the file. Without it on
        // World, level.dat can't be removed, while the folders above can still be changed.
        QVERIFY(QFile::setPermissions(gameDir + u"/saves/World"_s,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // What stayed sits under an aside name; the fixture's clean-up needs it writable.
        const auto restore = qScopeGuard([this] {
            QDirIterator folders(m_fixture->environment.root(),
                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                                 QDirIterator::Subdirectories);
            while (folders.hasNext())
                QFile::setPermissions(folders.next(), QFileDevice::ReadOwner
                                                          | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner);
        });
        DialogAnswerer::Answer confirmed(answer);
        answerer.answerSoon(confirmed, 0);
        reset ? m_window->onResetInstance() : m_window->onDeleteInstance();
        QVERIFY(confirmed.found);
        // The removal has ended once the buttons are back, and the toast is read only then.
        QTRY_VERIFY(m_window->navButtons().first()->isEnabled());
        const QString shown = m_window->status().toast()->text();
        QVERIFY2(shown.startsWith(toast + u"Couldn't remove "_s)
                     && shown.contains(u"level.dat: Permission denied"_s),
                 qPrintable(shown));
        QVERIFY(m_window->console().document()->toPlainText().contains(
            u"level.dat: Permission denied"_s));
        // The files that stayed are hidden: the instance is gone, or its game folder shows empty.
        QVERIFY(reset ? QDir(gameDir).isEmpty() : !Instances::find(u"Doomed"_s));
    }

private:
    // Declared before the window, so that it is destroyed after it, in the same order as in
    // cleanup.
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<HomeWindow> m_window;
};

QTEST_MAIN(InstanceActionsTest)
#include "tst_instanceactions.moc"
