// The settings page in the window: memory saved after a pause, the switches, a failed write,
// and the tools for the selected instance with their refusals.
#include "InstanceFixtures.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "content/ContentFolders.h"
#include "content/ContentServices.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "platform/Platform.h"
#include "selftest/DialogAnswerer.h"
#include "selftest/ShotRun.h"
#include "ui/widgets/ToggleSwitch.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/GameVersionCard.h"
#include "ui/window/pages/MemoryCard.h"
#include "ui/window/pages/SettingsPage.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Asked for at each use rather than kept, because each test runs in a WindowFixture of its own.
QString settingsFile()
{
    return Paths::dataFile(u"settings.json"_s);
}

// Keeps the order of the buttons, since the caller compares the whole list and not just its
// members.
QStringList presetTexts(const MemoryCard &card)
{
    QStringList texts;
    for (const QPushButton *preset : card.presetButtons())
        texts.append(preset->text());
    return texts;
}

// The paths the folder rows show in full in their tool tips.
QStringList shownPaths(const QWidget &page)
{
    QStringList paths;
    // The search goes through all levels below the page. Labels without a tool tip are left out,
    // so a path is found only if a row really offers it in full.
    for (const QLabel *label : page.findChildren<QLabel *>())
        if (!label->toolTip().isEmpty())
            paths.append(label->toolTip());
    return paths;
}

// The first label below parent showing text, polished by the window's sheet; null when none.
const QLabel *polishedLabel(const QWidget &parent, const QString &text)
{
    for (QLabel *label : parent.findChildren<QLabel *>()) {
        if (label->text() == text) {
            // A style sheet's font and colours reach a widget when it is polished, which normally
            // waits until it is shown. The page under test stays hidden, so without this call the
            // label would still report its defaults.
            label->ensurePolished();
            return label;
        }
    }
    return nullptr;
}

QStringList hotPresets(const MemoryCard &card)
{
    // The highlight is a dynamic property on the button. A button that never had it set reads as
    // false and is left out.
    QStringList hot;
    for (const QPushButton *preset : card.presetButtons())
        if (preset->property("hot").toBool())
            hot.append(preset->text());
    return hot;
}

} // namespace

// Drives the settings page inside a real HomeWindow and checks the result in the widgets, in
// "settings.json" and in the instance folders. init() gives each test a fresh environment and
// default settings; the test then adds what it needs, such as instances, an old launcher folder or
// another memory size, and calls openPage(), which builds the window on top of that. Memory
// changes are written after a pause and switches at once, so the memory tests wait for the file
// where the switch tests read it directly. Questions that open a dialog get their answer arranged
// before the click.
class SettingsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<WindowFixture>();
        // With 16 GB the slider ends at 12288 MB, which leaves room for the 6 GB and 8 GB choices
        // the tests make.
        m_fixture->environment.set("HALVORAN_MOCK_RAM_MB", "16384");
        // The settings live in memory for the whole process: each test starts from the defaults
        // and without a file.
        Settings::setMemoryMb(2048, 512);
        Settings::setCheckUpdatesOnStart(true);
        Settings::setConsoleAutoOpen(true);
        // Comes after the setters, so that a file they may have written is gone too. Several tests
        // take the file's absence as proof that nothing was saved yet.
        QFile::remove(settingsFile());
    }

    void cleanup()
    {
        // The window goes before the fixture whose environment it runs in, and the old launcher's
        // path, which lies inside that environment, is cleared in between.
        m_window.reset();
        Instances::setLegacyDir(QString());
        m_fixture.reset();
    }

    // The sliders and presets reach as far as the machine's memory, read through the platform.
    void memoryFollowsTheMachine_data()
    {
        QTest::addColumn<QByteArray>("ram");
        QTest::addColumn<int>("ceiling");
        QTest::addColumn<QStringList>("presets");
        QTest::addColumn<QString>("machine");
        // An amount of 0 stands for a machine whose memory can't be read: the slider falls back to
        // 8192 MB and no sentence about the computer is shown.
        QTest::newRow("unknown") << "0"_ba << 8192
                                 << QStringList{u"2 GB"_s, u"4 GB"_s, u"6 GB"_s, u"8 GB"_s}
                                 << QString();
        // The ceiling is three quarters of the memory: 4096 MB gives 3072. Only presets up to the
        // ceiling are offered, so 4 GB is already too much here.
        QTest::newRow("4 GB") << "4096"_ba << 3072 << QStringList{u"2 GB"_s}
                              << u"This computer has 4 GB of RAM."_s;
        QTest::newRow("16 GB") << "16384"_ba << 12288
                               << QStringList{u"2 GB"_s, u"4 GB"_s, u"6 GB"_s, u"8 GB"_s,
                                              u"12 GB"_s}
                               << u"This computer has 16 GB of RAM."_s;
        // Three quarters of 65536 MB would be 49152, but the ceiling stops at 32768. The presets
        // end at 12 GB however large the machine is.
        QTest::newRow("64 GB") << "65536"_ba << 32768
                               << QStringList{u"2 GB"_s, u"4 GB"_s, u"6 GB"_s, u"8 GB"_s,
                                              u"12 GB"_s}
                               << u"This computer has 64 GB of RAM."_s;
    }
    void memoryFollowsTheMachine()
    {
        QFETCH(QByteArray, ram);
        QFETCH(QString, machine);
        // Has to be set before openPage(), because the card takes its range from the machine while
        // it is being built.
        m_fixture->environment.set("HALVORAN_MOCK_RAM_MB", ram);
        MemoryCard &memory = *openPage().memoryCard();
        // QTEST compares with the named column of the current row, which is why the ceiling and
        // the presets are not fetched above.
        QTEST(memory.maximumSlider()->maximum(), "ceiling");
        QTEST(presetTexts(memory), "presets");
        if (!machine.isEmpty())
            QVERIFY(labelTexts(memory).contains(machine));
        else
            QVERIFY(labelTexts(memory).filter(u"This computer has"_s).isEmpty());
    }

    // A drag writes "settings.json" once, after the pause, with where the sliders ended; the
    // starting memory follows a maximum lowered below it.
    void aDragSavesOnceAfterThePause()
    {
        MemoryCard &memory = *openPage().memoryCard();
        memory.minimumSlider()->setValue(3072);
        memory.maximumSlider()->setValue(3000); // 5.86 steps of 512 MB
        // 5.86 steps go to the nearest whole one, 6 x 512 = 3072, and not down to 2560.
        QCOMPARE(memory.maximumSlider()->value(), 3072);
        memory.maximumSlider()->setValue(2048);
        // The lowered maximum limits the other slider twice over: its value comes down to 2048 and
        // its range ends there, so the starting memory can't be dragged above the maximum again.
        QCOMPARE(memory.minimumSlider()->value(), 2048);
        QCOMPARE(memory.minimumSlider()->maximum(), 2048);
        // The moves above ran without returning to the event loop, so a timer had no chance to
        // fire between them. A file at this point would mean that a move had written directly.
        QVERIFY(!QFileInfo::exists(settingsFile()));
        // Waiting here runs the event loop, which lets the pause end and the save happen.
        QTRY_VERIFY(QFileInfo::exists(settingsFile()));
        const QJsonObject saved = readJsonFile(settingsFile()).value_or(QJsonObject());
        QCOMPARE(saved.value("maxMemoryMb"_L1).toInt(), 2048);
        QCOMPARE(saved.value("minMemoryMb"_L1).toInt(), 2048);
        QVERIFY(!memory.isSavePending());
        QCOMPARE(m_window->settingsPage()->statusCaption()->text(),
                 u"Saved. New memory limits apply the next time you press Play."_s);
    }

    // Stored amounts off the sliders' steps show clamped, and building the page writes nothing.
    void storedValuesShowClampedWithoutAWrite()
    {
        // Neither amount is on a step. 5000 lies between 9 x 512 = 4608 and 5120 and shows as the
        // lower one, although 5120 is nearer; 300 shows as 256.
        Settings::setMemoryMb(5000, 300);
        Settings::setCheckUpdatesOnStart(false);
        // Clears what the setters may have written, so that a file found at the end can only come
        // from building the page.
        QFile::remove(settingsFile());
        SettingsPage &page = openPage();
        QCOMPARE(page.memoryCard()->maximumSlider()->value(), 4608);
        QCOMPARE(page.memoryCard()->minimumSlider()->value(), 256);
        // The label shows the clamped amount, 4608 / 1024 = 4.5, and not the stored 5000.
        QVERIFY(labelTexts(*page.memoryCard()).contains(u"4.5 GB"_s));
        QVERIFY(!page.updatesToggle()->isChecked());
        QVERIFY(!page.memoryCard()->isSavePending());
        QVERIFY(!QFileInfo::exists(settingsFile()));
    }

    // A preset is highlighted only while the maximum equals its amount exactly. Clicking 8 GB
    // moves the slider to 8192 and marks that button; one step lower, at 7680, no preset matches
    // and the highlight is gone from all of them.
    void thePresetOfTheMaximumIsHot()
    {
        MemoryCard &memory = *openPage().memoryCard();
        buttonWithText(memory, u"8 GB"_s)->click();
        QCOMPARE(memory.maximumSlider()->value(), 8192);
        QCOMPARE(hotPresets(memory), QStringList{u"8 GB"_s});
        memory.maximumSlider()->setValue(7680);
        QCOMPARE(hotPresets(memory), QStringList());
    }

    // A switch saves at once.
    void switchesSaveAtOnce()
    {
        SettingsPage &page = openPage();
        QVERIFY(page.updatesToggle()->isChecked());
        page.updatesToggle()->click();
        // Read straight after the click without waiting, so the write has to happen within it.
        // Comparing with QJsonValue(false) also fails when the key is missing, which toBool()
        // would have passed off as false.
        QCOMPARE(readJsonFile(settingsFile())->value("checkUpdatesOnStart"_L1), QJsonValue(false));
        page.consoleToggle()->click();
        QCOMPARE(readJsonFile(settingsFile())->value("consoleAutoOpen"_L1), QJsonValue(false));
        QCOMPARE(page.statusCaption()->text(), u"Changes save automatically."_s);
    }

    // A write that fails says so at the foot of the page and as a toast.
    void aFailedWriteIsShown()
    {
        SettingsPage &page = openPage();
        // A folder of that name makes the write fail without touching any permissions.
        QVERIFY(QDir().mkpath(settingsFile())); // a folder where the file belongs
        page.consoleToggle()->click();
        // Only the start is compared, since the reason that follows comes from the failed write.
        QVERIFY2(page.statusCaption()->text().startsWith(u"Couldn't save your settings: "_s),
                 qPrintable(page.statusCaption()->text()));
        QCOMPARE(m_window->status().toast()->text(), page.statusCaption()->text());
        page.memoryCard()->maximumSlider()->setValue(4096);
        QTRY_VERIFY(page.statusCaption()->text().startsWith(u"Couldn't save your settings: "_s));

        QVERIFY(QDir(settingsFile()).removeRecursively());
        // With the folder out of the way, a new amount sets off a save that can succeed, and the
        // caption changes from the failure to the confirmation.
        page.memoryCard()->maximumSlider()->setValue(6144);
        QTRY_COMPARE(page.statusCaption()->text(),
                     u"Saved. New memory limits apply the next time you press Play."_s);
        // The switch was turned off while nothing could be written. Its new value stayed in
        // memory, and the later memory save carried it into the file as well.
        QCOMPARE(readJsonFile(settingsFile())->value("consoleAutoOpen"_L1), QJsonValue(false));
    }

    // The danger zone and the folders follow the selected instance.
    // After a failed write, choosing the same amount again writes it once the disk has room:
    // the page never rests on a value the file lacks.
    void aFailedMemoryWriteIsTriedAgainOnTheSameChoice()
    {
        SettingsPage &page = openPage();
        QVERIFY(QDir().mkpath(settingsFile())); // a folder where the file belongs
        QPushButton *six = buttonWithText(*page.memoryCard(), u"6 GB"_s);
        // The first click moves the maximum from 2048 to 6144 and its save fails after the pause.
        six->click();
        QTRY_VERIFY(page.statusCaption()->text().startsWith(u"Couldn't save your settings: "_s));
        QVERIFY(QDir(settingsFile()).removeRecursively());
        // The slider already stands at 6144, so this click changes no value. A page that saved
        // only on a changed value would never write the amount.
        six->click();
        // Asks for a plain file, because a mere check for existence would also be met by the
        // folder that blocked the write.
        QTRY_VERIFY(QFileInfo(settingsFile()).isFile());
        QCOMPARE(readJsonFile(settingsFile())->value("maxMemoryMb"_L1).toInt(), 6144);
        QCOMPARE(page.statusCaption()->text(),
                 u"Saved. New memory limits apply the next time you press Play."_s);
    }

    // A change made just before the window closes is written by the close, not lost with it.
    void closingWritesAPendingChange()
    {
        MemoryCard &memory = *openPage().memoryCard();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Leaves a save waiting for its pause; the close below comes before the event loop runs
        // again.
        memory.maximumSlider()->setValue(6144);
        QVERIFY(memory.isSavePending());
        QVERIFY(m_window->close());
        // Nothing waits between the close and these checks, so the write must be finished by the
        // time close() returns.
        QVERIFY(!memory.isSavePending());
        QCOMPARE(readJsonFile(settingsFile()).value_or(QJsonObject()).value("maxMemoryMb"_L1).toInt(),
                 6144);
    }

    // Catches a change lost when the application ends without the window's close, as the
    // update's hand-over ends it (QCoreApplication::quit): it is written on the way out.
    void quittingWritesAPendingChange()
    {
        MemoryCard &memory = *openPage().memoryCard();
        memory.maximumSlider()->setValue(6144);
        QVERIFY(memory.isSavePending());
        // Queued for the event loop, because quit() has no effect before exec() has started. The
        // window is neither shown nor closed here, which leaves the application's end as the only
        // occasion for the write.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::quit(); });
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(!memory.isSavePending());
        QCOMPARE(
            readJsonFile(settingsFile()).value_or(QJsonObject()).value("maxMemoryMb"_L1).toInt(),
            6144);
    }

    // The wheel over a control without the focus scrolls the page and changes nothing; once the
    // control has the focus, the wheel is its own.
    void wheelScrollsThePageOverControlsWithoutFocus_data()
    {
        // Only "instance box" is compared by name in the test; the other value leads to the memory
        // slider.
        QTest::addColumn<QString>("control");
        QTest::newRow("memory slider") << u"settingsMaxMemory"_s;
        QTest::newRow("instance box") << u"instance box"_s;
    }
    void wheelScrollsThePageOverControlsWithoutFocus()
    {
        QFETCH(QString, control);
        // Gives the box a second entry. With a single one the wheel couldn't change the choice,
        // and the check that it stays the same would prove nothing.
        makeOwnInstance(u"Second"_s);
        SettingsPage &page = openPage();
        // Small enough for the page to be taller than its view; the scroll bar's range is checked
        // below, as without one there would be nothing to scroll.
        m_window->resize(960, 640);
        m_window->show();
        // A widget has the focus only in the active window, and the second half of the test
        // depends on that.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // The cast gives both arms of the conditional a common type, which two unrelated widget
        // classes don't have.
        QWidget *target = control == "instance box"_L1
                              ? static_cast<QWidget *>(page.versionCard()->instanceBox())
                              : page.memoryCard()->maximumSlider();
        auto *scroll = page.findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
        const QString instanceBefore = page.versionCard()->instanceBox()->currentText();
        const int memoryBefore = page.memoryCard()->maximumSlider()->value();

        wheelDown(target);
        // The page has moved, so the control passed the wheel on to the scroll area instead of
        // keeping it.
        QVERIFY(scroll->verticalScrollBar()->value() > 0);
        QCOMPARE(page.versionCard()->instanceBox()->currentText(), instanceBefore);
        QCOMPARE(page.memoryCard()->maximumSlider()->value(), memoryBefore);
        QVERIFY(!page.memoryCard()->isSavePending());
        QVERIFY(!target->hasFocus());

        // The part with the focus is tested on the slider alone.
        if (control == "instance box"_L1)
            return;
        target->setFocus();
        QVERIFY(target->hasFocus());
        wheelDown(target);
        // The same notch now moves the slider and, like a drag, leaves a save pending.
        QVERIFY(page.memoryCard()->maximumSlider()->value() != memoryBefore);
        QVERIFY(page.memoryCard()->isSavePending());
    }

    void toolsFollowTheSelection_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("info");
        QTest::addColumn<bool>("deletable");
        // Only an instance of Halvoran's own can be deleted. The main one and one still lying in
        // the old launcher's folder each get a text that says why the button is off, or what state
        // they are in.
        QTest::newRow("main") << u"main"_s
                              << u"Halvoran Client is the main instance and can't be deleted. Use "
                                 "Reset instance above to clear it. To delete another instance, "
                                 "select it in the sidebar."_s
                              << false;
        QTest::newRow("own") << u"own"_s
                             << u"Selected instance: Doomed. Removes it from the sidebar and "
                                "deletes its folder, including its worlds, mods, screenshots and "
                                "settings."_s
                             << true;
        QTest::newRow("not copied") << u"pending"_s
                                    << u"Selected instance: Old Pack (not copied into Halvoran "
                                       "yet)."_s
                                    << false;
    }
    void toolsFollowTheSelection()
    {
        QFETCH(QString, which);
        QFETCH(QString, info);
        QFETCH(bool, deletable);
        // Supplies the instance "Pack", whose display name is "Old Pack", and has to come before
        // the window is built.
        useOldLauncher();
        const QString doomed = makeOwnInstance(u"Doomed"_s);
        SettingsPage &page = openPage();
        // The "main" row has no branch: a new window starts with the main instance selected.
        if (which == "own"_L1)
            m_window->selectInstance(doomed, false);
        else if (which == "pending"_L1)
            m_window->selectInstance(u"Pack"_s, false);
        QCOMPARE(page.deleteInstanceInfo()->text(), info);
        QCOMPARE(page.deleteInstanceButton()->isEnabled(), deletable);
        // The folder row must have followed the selection too, not only the danger zone.
        QVERIFY(shownPaths(page).contains(m_window->selectedGameDir()));
    }

    // The danger zone's button deletes the selected own instance and falls back to the main one.
    void deleteFromThePage()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        const QString doomed = makeOwnInstance(u"Doomed"_s);
        const QString folder = Instances::instancesDir() + u'/' + doomed;
        SettingsPage &page = openPage();
        m_window->selectInstance(doomed, false);
        DialogAnswerer::Answer confirmed(u"Delete"_s);
        // Arranged before the click, because click() returns only once the dialog has been
        // answered and the delete is done. Everything below can therefore be checked at once.
        answerer.answerSoon(confirmed, 0);
        page.deleteInstanceButton()->click();
        QCOMPARE(confirmed.title, u"Delete \"Doomed\"?"_s);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(m_window->selectedInstance().id, Instances::mainId());
        // The selection is back on the main instance, which can't be deleted, so the button
        // switches itself off.
        QVERIFY(!page.deleteInstanceButton()->isEnabled());
        QTRY_COMPARE(m_window->status().toast()->text(), u"Deleted Doomed"_s);
    }

    // Catches a delete or a reset that goes on while a file of the instance is on its way into
    // its trash, whose worker writes into the folder being emptied: refused with the reason,
    // whether the move began before the question or while it was open, and nothing is touched.
    void dangerWaitsForTrashMoves_data()
    {
        // The "yes" column holds the label of the button that would confirm, which differs between
        // the two dialogs.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("duringQuestion");
        QTest::addColumn<QString>("yes");
        QTest::newRow("delete, move under way") << u"Delete instance"_s << false << u"Delete"_s;
        QTest::newRow("delete, move begun at the question")
            << u"Delete instance"_s << true << u"Delete"_s;
        QTest::newRow("reset, move under way") << u"Reset instance"_s << false << u"Yes"_s;
        QTest::newRow("reset, move begun at the question")
            << u"Reset instance"_s << true << u"Yes"_s;
    }

    void dangerWaitsForTrashMoves()
    {
        QFETCH(QString, button);
        QFETCH(bool, duringQuestion);
        QFETCH(QString, yes);
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        const QString own = makeOwnInstance(u"Mine"_s);
        SettingsPage &page = openPage();
        m_window->selectInstance(own, false);
        const Instances::Info mine = m_window->selectedInstance();
        const QString jar =
            InstanceFixtures::writeFile(contentGameFolder(mine) + u"/mods/big.jar"_s, "big");
        TrashMoves &trash = m_window->content().trash;
        // Reports the jar as on its way to the trash, under the game folder of its instance. The
        // move counts as unfinished until leave() is called at the end.
        const auto beginMove = [&trash, &jar, &mine] { trash.enter(jar, contentGameFolder(mine)); };
        // The zero timer can't fire before an event loop runs, and the next one is the dialog's
        // own. The move thus begins after the question has opened, which tests the second check
        // made after the answer.
        if (duringQuestion)
            QTimer::singleShot(0, m_window.get(), beginMove);
        else
            beginMove();

        DialogAnswerer::Answer question(yes);
        answerer.answerSoon(question, 0);
        buttonWithText(page, button)->click();
        // With a move already under way the refusal comes before any question, so the dialog must
        // not appear. In the other rows it appears, is confirmed, and the action is refused all
        // the same.
        QCOMPARE(question.found, duringQuestion);
        QCOMPARE(m_window->status().toast()->text(),
                 u"A file of Mine is still being removed. Try again in a moment."_s);
        // The file, the instance and the selection are all as before, although two of the four
        // rows confirmed the action.
        QVERIFY(QFileInfo::exists(jar));
        QVERIFY(Instances::find(own));
        QCOMPARE(m_window->selectedInstance().id, own);
        // Ends the reported move, so that none is left open when the window is torn down.
        trash.leave(jar);
    }

    // Reset clears the selected own instance's game folder and keeps its settings; while its
    // game runs, and for an instance not copied yet, nothing is touched.
    void resetsTheSelectedInstance()
    {
        ShotRun noPictures{QString()};
        DialogAnswerer answerer(noPictures);
        useOldLauncher();
        const QString own = makeOwnInstance(u"Mine"_s);
        SettingsPage &page = openPage();
        m_window->selectInstance(own, false);
        const QString gameDir = m_window->selectedInstance().gameDir;
        const QString world =
            InstanceFixtures::writeFile(gameDir + u"/saves/World/level.dat"_s, "l");
        // A world in the main instance's folder, there to show that a reset of "Mine" doesn't
        // reach beyond its own folder.
        const QString mainWorld =
            InstanceFixtures::writeFile(Paths::defaultGameDir() + u"/saves/Main/level.dat"_s, "l");
        QVERIFY(labelTexts(page).contains(
            u"Re-download and Reset work on Mine, the instance selected in the sidebar."_s));

        // Makes the instance count as running without a real game.
        addStandInRun(*m_window, own);
        DialogAnswerer::Answer refused(u"OK"_s);
        answerer.answerSoon(refused, 0);
        buttonWithText(page, u"Reset instance"_s)->click();
        QCOMPARE(refused.title, u"Mine is running"_s);
        QVERIFY(refused.labelTexts.contains(u"Close Minecraft first."_s));
        QVERIFY(QFileInfo::exists(world));

        m_window->games().runs().find(1)->alive = false;
        DialogAnswerer::Answer confirmed(u"Yes"_s);
        answerer.answerSoon(confirmed, 0);
        buttonWithText(page, u"Reset instance"_s)->click();
        QCOMPARE(confirmed.title, u"Reset instance?"_s);
        QVERIFY(confirmed.labelTexts.contains(u"Mine's game folder"_s));
        QVERIFY(!QFileInfo::exists(world));
        QVERIFY(QFileInfo::exists(mainWorld));
        // Only the game folder was cleared; the instance itself is still listed.
        QVERIFY(Instances::find(own));
        QTRY_COMPARE(m_window->status().toast()->text(), u"Instance reset"_s);

        m_window->selectInstance(u"Pack"_s, false);
        // This world still lies in the old launcher's folder, since the instance hasn't been
        // copied. A reset that followed its path would delete the player's original files.
        const QString oldWorld =
            m_fixture->environment.path(u"old/instances/Pack/minecraft/saves/World/level.dat"_s);
        DialogAnswerer::Answer pending(u"OK"_s);
        answerer.answerSoon(pending, 0);
        buttonWithText(page, u"Reset instance"_s)->click();
        QCOMPARE(pending.title, u"Can't reset this instance"_s);
        QVERIFY(QFileInfo::exists(oldWorld));
    }

    // The game folder and its logs are the selected instance's, shown and opened alike.
    // Catches the settings page's rows reading as the options dialog's: titles in the palette's
    // text colour, 12 px hints and 4 px above and below each row.
    void rowsReadAsTheSettingsPage_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint"); // empty: a title that heads no hint
        QTest::newRow("switch") << u"Check when Halvoran opens"_s
                                << u"Looks for a newer launcher at startup."_s;
        QTest::newRow("starting memory")
            << u"Starting memory"_s
            << u"Advanced. Memory Java grabs up front. The default is fine."_s;
        QTest::newRow("game version")
            << u"Minecraft version"_s << u"Real list from Mojang's version manifest."_s;
        // Rows with an empty hint check the title's font and colour only; the test returns before
        // it looks at the hint and the row's spacing.
        QTest::newRow("maximum memory") << u"Maximum memory"_s << QString();
        QTest::newRow("folder") << u"Game folder"_s << QString();
    }

    void rowsReadAsTheSettingsPage()
    {
        QFETCH(QString, title);
        QFETCH(QString, hint);
        const SettingsPage &page = openPage();
        // Found by its exact text, so a changed wording fails at the null check below and not at a
        // style.
        const QLabel *titleLabel = polishedLabel(page, title);
        QVERIFY(titleLabel);
        QCOMPARE(titleLabel->font().pixelSize(), 13);
        QCOMPARE(titleLabel->font().weight(), QFont::Bold);
        QCOMPARE(titleLabel->palette().color(QPalette::WindowText), QColor(0xf4, 0xf4, 0xf8));
        if (hint.isEmpty())
            return;
        const QLabel *hintLabel = polishedLabel(page, hint);
        QVERIFY(hintLabel);
        QCOMPARE(hintLabel->font().pixelSize(), 11);
        QCOMPARE(hintLabel->palette().color(QPalette::WindowText), QColor(0x8c, 0x8d, 0x97));
        // The row's outer layout holds the text column as its first item. The margins of 2 px
        // above and below belong to the row, the 1 px between title and hint to the column.
        const QLayout *row = titleLabel->parentWidget()->layout();
        QCOMPARE(row->contentsMargins(), QMargins(0, 2, 0, 2));
        QCOMPARE(row->itemAt(0)->layout()->spacing(), 1);
    }

    void foldersAreTheSelectedInstances()
    {
        const QString own = makeOwnInstance(u"Mine"_s);
        SettingsPage &page = openPage();
        m_window->selectInstance(own, false);
        const QString logs = m_window->selectedInstance().gameDir + u"/logs"_s;
        QVERIFY(shownPaths(page).contains(logs));
        QVERIFY(labelTexts(page).contains(u"Logs"_s));
        QList<QUrl> opened;
        // Takes the place of the system's file manager: it records the address and reports
        // success, so no window opens on the machine running the test.
        Platform::setOpenUrlHook([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        QPushButton *open = nullptr;
        // The button has no name of its own to search for. It is reached through the label whose
        // tool tip is the logs path, as both sit under the same parent.
        for (QLabel *label : page.findChildren<QLabel *>())
            if (label->toolTip() == logs)
                open = label->parentWidget()->findChild<QPushButton *>();
        QVERIFY(open);
        open->click();
        // The hook writes into a local list, so it is taken out before the comparisons below,
        // which leave the function when they fail.
        Platform::setOpenUrlHook({});
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(logs)});
        // The folder has to exist by the time it is opened, even though no game has run in this
        // instance.
        QVERIFY(QFileInfo(logs).isDir());
    }

private:
    // One notch of the wheel down over the middle of widget.
    static void wheelDown(QWidget *widget)
    {
        const QPointF at = QRectF(widget->rect()).center();
        // An angle of -120 is one notch towards the user, which scrolls down.
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Delivered directly and handled before the call returns, so the effect can be checked on
        // the next line. If the widget ignores the event, Qt offers it to its parents in turn, and
        // so it reaches the scroll area.
        QCoreApplication::sendEvent(widget, &wheel);
    }

    // Builds a new window and shows its settings page. Settings, environment and the old launcher
    // folder must be ready by then, as the page reads them while it is built. The page belongs to
    // m_window, so the reference ends with cleanup() or with the next call.
    SettingsPage &openPage()
    {
        m_window = std::make_unique<HomeWindow>();
        m_window->showPage(PageKey::settings);
        SettingsPage *page = m_window->settingsPage();
        // Stops the whole run, because a reference can't be null and QVERIFY works only in
        // functions that return nothing.
        if (!page)
            qFatal("the settings page was not built");
        return *page;
    }

    // Creates the old launcher's folder inside the test's environment before pointing Instances at
    // it. Call it before openPage(); cleanup() takes the path back.
    void useOldLauncher()
    {
        makeOldLauncherFolder(m_fixture->environment.path(u"old"_s));
        Instances::setLegacyDir(m_fixture->environment.path(u"old"_s));
    }

    // Declared before the window, so that it is also destroyed after it, in the same order as in
    // cleanup().
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<HomeWindow> m_window;
};

QTEST_MAIN(SettingsPageTest)
#include "tst_settingspage.moc"
