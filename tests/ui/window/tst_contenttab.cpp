#include "ContentTabRig.h"
#include "WidgetLookup.h"
#include "content/ContentKinds.h"
#include "content/ContentScan.h"
#include "content/ContentTrash.h"
#include "content/TrashMoves.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/ToggleSwitch.h"
#include "ui/window/pages/ContentRow.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The switches of the rows, top to bottom. The switch has no meta-object of its own, so a
// plain findChildren would take every button for one.
QList<ToggleSwitch *> switches(const ContentTab &tab)
{
    QList<ToggleSwitch *> found;
    for (QAbstractButton *button : tab.findChildren<QAbstractButton *>())
        if (auto *toggle = dynamic_cast<ToggleSwitch *>(button))
            found.append(toggle);
    return found;
}

QList<QPushButton *> buttonsWithToolTip(const ContentTab &tab, const QString &toolTip)
{
    QList<QPushButton *> found;
    for (QPushButton *button : tab.findChildren<QPushButton *>())
        if (button->toolTip() == toolTip)
            found.append(button);
    return found;
}

const QString removeTip = u"Remove (moved to .halvoran-trash)"_s;

// The file name of the row a widget sits in; empty outside the rows.
QString rowFileOf(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget())
        if (const auto *row = dynamic_cast<const ContentRow *>(widget))
            return QFileInfo(row->path()).fileName();
    return QString();
}

// Shows tab alone in window and makes that the active window, for keys and clicks to reach it.
// The tab stays the rig's: take it out of the window before the window goes.
bool showActive(ContentTab &tab, QWidget &window)
{
    (new QVBoxLayout(&window))->addWidget(&tab);
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

// The rig's tab in an active window of its own, which the tab leaves before the window goes:
// the rig owns it.
class ShownTab
{
public:
    explicit ShownTab(ContentTabRig &rig)
        : m_rig(rig)
    {
    }
    ~ShownTab()
    {
        if (m_rig.tab)
            m_rig.tab->setParent(nullptr);
    }
    Q_DISABLE_COPY_MOVE(ShownTab)

    bool show(ContentTab &tab) { return showActive(tab, m_window); }
    QWidget &window() { return m_window; }

private:
    ContentTabRig &m_rig;
    QWidget m_window;
};

// Files below folder, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

class ContentTabTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three jars of which Modrinth knows two: the rows take the titles and versions; each call
    // goes out once, and reloads ask nothing more.
    void modrinthFactsReachTheRows()
    {
        ContentTabRig rig;
        rig.modrinth.addProject({{u"id"_s, u"AANobbMI"_s},
                                 {u"slug"_s, u"sodium"_s},
                                 {u"title"_s, u"Sodium"_s},
                                 {u"project_type"_s, u"mod"_s}});
        rig.modrinth.addProject({{u"id"_s, u"gvQqBUqZ"_s},
                                 {u"slug"_s, u"lithium"_s},
                                 {u"title"_s, u"Lithium <b>fast</b>"_s},
                                 {u"project_type"_s, u"mod"_s}});
        rig.modrinth.addVersion(u"AANobbMI"_s, u"s6"_s, u"0.6.0"_s, u"sodium-0.6.0.jar"_s, "sodium",
                                {u"fabric"_s}, {u"1.21.11"_s});
        rig.modrinth.addVersion(u"gvQqBUqZ"_s, u"l1"_s, u"0.14.0"_s, u"lithium-0.14.0.jar"_s,
                                "lithium", {u"fabric"_s}, {u"1.21.11"_s});
        rig.write(u"mods/a.jar"_s, "sodium");
        rig.write(u"mods/b.jar"_s, "lithium");
        rig.write(u"mods/mystery.jar"_s, "unknown");
        ContentTab &tab = rig.open();
        QTRY_VERIFY(labelTexts(tab).contains(u"Sodium"_s));
        QTRY_COMPARE(rig.modrinth.calls().size(), 3);
        const QStringList texts = labelTexts(tab);
        QVERIFY(texts.contains(u"0.6.0"_s));
        QVERIFY(texts.contains(u"Lithium <b>fast</b>"_s)); // shown as typed, never as markup
        QVERIFY(texts.contains(u"mystery"_s));
        QVERIFY(texts.contains(u"mystery.jar"_s));
        QCOMPARE(tab.tabs()->counts, (QList<int>{3, 0, 0, 0}));
        tab.reload();
        tab.reload();
        QVERIFY(!QTest::qWaitFor([&] { return rig.modrinth.calls().size() > 3; }, 300));
    }

    // Switching off renames to ".disabled" and shows the row dimmed; on renames it back; Remove
    // moves it into a stamp folder of the trash. All against real files.
    void enableDisableAndRemove()
    {
        ContentTabRig rig;
        rig.offline = true;
        const QString jar = rig.write(u"mods/x.jar"_s, "x");
        ContentTab &tab = rig.open();
        QCOMPARE(switches(tab).size(), 1);
        QVERIFY(switches(tab).first()->isChecked());

        switches(tab).first()->click();
        QTRY_VERIFY(labelTexts(tab).contains(u"Disabled · x.jar.disabled"_s));
        QVERIFY(QFileInfo::exists(jar + u".disabled"_s));
        QVERIFY(!QFileInfo::exists(jar));
        QVERIFY(!switches(tab).first()->isChecked());

        switches(tab).first()->click();
        QTRY_VERIFY(labelTexts(tab).contains(u"x.jar"_s));
        QVERIFY(QFileInfo::exists(jar));

        buttonsWithToolTip(tab, removeTip).first()->click();
        QTRY_COMPARE(rig.toasts, QStringList{u"Removed x (kept in .halvoran-trash)"_s});
        QVERIFY(!QFileInfo::exists(jar));
        const QStringList trashed = filesBelow(rig.instance.gameDir + u"/.halvoran-trash"_s);
        QCOMPARE(trashed.size(), 1);
        QVERIFY(trashed.first().endsWith("/x.jar"_L1));
        QVERIFY(labelTexts(tab).contains(u"No mods yet"_s));
        QCOMPARE(tab.tabs()->counts.first(), 0);
    }

    // Catches a removal that copies a file on another disk into the trash on the window's
    // thread: the press returns before the removal is told, the tell comes through the event
    // loop, and it comes even when the tab it was pressed in is gone by then. /dev/shm, where
    // there is one, plays the other disk, a link to it the player's mods folder.
    void removalRunsOnAWorker()
    {
        ContentTabRig rig;
        rig.offline = true;
        QTemporaryDir other(u"/dev/shm/tst_contenttab-XXXXXX"_s);
        QVERIFY(QDir().mkpath(rig.instance.gameDir));
        if (other.isValid())
            QVERIFY(QFile::link(other.path(), rig.instance.gameDir + u"/mods"_s));
        const QByteArray bytes(8 * 1024 * 1024, 'j');
        const QString jar = rig.write(u"mods/x.jar"_s, bytes);
        ContentTab &tab = rig.open();
        QWidget window;
        tab.setParent(&window);
        buttonsWithToolTip(tab, removeTip).first()->click();
        QCOMPARE(rig.toasts, QStringList());
        rig.tab.reset();
        QTRY_COMPARE(rig.toasts, QStringList{u"Removed x (kept in .halvoran-trash)"_s});
        QVERIFY(!QFileInfo::exists(jar));
        const QStringList trashed = filesBelow(rig.instance.gameDir + u"/.halvoran-trash"_s);
        QCOMPARE(trashed.size(), 1);
        QFile moved(rig.instance.gameDir + u"/.halvoran-trash/"_s + trashed.first());
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), bytes);
    }

    // Catches a stop (a second close of the window) that loses or halves a file moving to
    // another disk: stopped before the move starts, midway through the copy or with the copy
    // whole but not yet placed, the file stays whole in mods/, nothing of it is left in the
    // trash, and the words say where it stays. /dev/shm plays the other disk.
    void stoppedRemovalAcrossDisksKeepsTheFile_data()
    {
        QTest::addColumn<int>("stopAtAsk"); // the move's n-th look for a stop waits for it
        QTest::newRow("before it starts") << 1;
        QTest::newRow("midway") << 3;
        QTest::newRow("copied, not yet placed") << 7;
    }

    void stoppedRemovalAcrossDisksKeepsTheFile()
    {
        QFETCH(int, stopAtAsk);
        ContentTabRig rig;
        rig.offline = true;
        QTemporaryDir other(u"/dev/shm/tst_contenttab-XXXXXX"_s);
        if (!other.isValid())
            QSKIP("no /dev/shm to play another disk");
        QVERIFY(QDir().mkpath(rig.instance.gameDir));
        QVERIFY(QFile::link(other.path(), rig.instance.gameDir + u"/mods"_s));
        // Three chunks of the copy, and a bit.
        const QByteArray bytes(3 * 1024 * 1024 + 17, 'j');
        const QString jar = rig.write(u"mods/x.jar"_s, bytes);
        auto reached = std::make_shared<std::atomic_bool>(false);
        rig.services.trash.setWorkForTesting(
            [stopAtAsk, reached](const QString &path, const QString &gameDir,
                                 const Platform::StopAsked &stopAsked) {
                int asks = 0;
                const auto waitingStop = [&asks, stopAtAsk, reached, &stopAsked] {
                    if (++asks == stopAtAsk) {
                        reached->store(true);
                        QDeadlineTimer deadline(30000);
                        while (!stopAsked() && !deadline.hasExpired())
                            QThread::msleep(2);
                    }
                    return stopAsked();
                };
                TrashMoves::Outcome outcome;
                outcome.moved =
                    ContentTrash(gameDir).moveIn(path, nullptr, &outcome.reason, waitingStop);
                return outcome;
            },
            false);
        ContentTab &tab = rig.open();
        buttonsWithToolTip(tab, removeTip).first()->click();
        QTRY_VERIFY(reached->load());
        rig.services.trash.stopAll();

        QTRY_COMPARE(rig.toasts, QStringList{u"Stopped removing x.jar. It stays in mods."_s});
        QVERIFY(rig.services.trash.isEmpty());
        QFile kept(jar);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), bytes);
        QCOMPARE(filesBelow(rig.instance.gameDir + u"/.halvoran-trash"_s), QStringList());
        QCOMPARE(filesBelow(other.path()), QStringList{u"x.jar"_s});
    }

    // Catches a removal that holds nothing: from the press until the file is in the trash its
    // row says so, its tool tips too (not "Disable" and "Remove"), and nothing of it can be
    // pressed, and a second press of the button it was pressed on starts no second move, only
    // says the file is on its way.
    void removalHoldsItsRow()
    {
        ContentTabRig rig;
        rig.offline = true;
        const QString jar = rig.write(u"mods/x.jar"_s, "x");
        ContentTab &tab = rig.open();
        QPushButton *pressed = buttonsWithToolTip(tab, removeTip).first();
        pressed->click();
        // The event loop has not turned: the move is still on its way.
        QVERIFY(rig.services.trash.isMoving(jar));
        QVERIFY(labelTexts(tab).contains(u"Removing…"_s));
        QVERIFY(buttonsWithToolTip(tab, removeTip).isEmpty());
        const QList<QPushButton *> moving =
            buttonsWithToolTip(tab, u"Moving to .halvoran-trash…"_s);
        QCOMPARE(moving.size(), 1);
        QVERIFY(!moving.first()->isEnabled());
        QVERIFY(!switches(tab).first()->isEnabled());
        QCOMPARE(switches(tab).first()->toolTip(), u"Can't be changed while it's being removed"_s);
        pressed->click();

        QTRY_VERIFY(rig.services.trash.isEmpty());
        QTRY_VERIFY(labelTexts(tab).contains(u"No mods yet"_s));
        QCOMPARE(rig.toasts, (QStringList{u"x.jar is still being removed."_s,
                                          u"Removed x (kept in .halvoran-trash)"_s}));
        QCOMPARE(filesBelow(rig.instance.gameDir + u"/.halvoran-trash"_s).size(), 1);
    }

    // Catches a Remove pressed while an update puts the same file into the trash, which is not
    // shown on its row: the press is refused with a word instead of doing nothing at all.
    void removalOfAFileAnUpdateMovesSaysSo()
    {
        ContentTabRig rig;
        rig.offline = true;
        const QString jar = rig.write(u"mods/x.jar"_s, "x");
        ContentTab &tab = rig.open();
        rig.services.trash.enter(jar, rig.instance.gameDir);
        buttonsWithToolTip(tab, removeTip).first()->click();
        QCOMPARE(rig.toasts, QStringList{u"x.jar is still being removed."_s});
        QVERIFY(QFileInfo::exists(jar));
        rig.services.trash.leave(jar);
    }

    // Catches a removal by keyboard that drops the focus, so the next Tab starts again at the
    // window's first control: the focus goes to the next row's Remove while the file moves, and
    // stays on that file's row when it is gone; after the last row it goes to the row before,
    // and with no row left to the search field above the list.
    void keyboardRemovalKeepsTheFocusInTheList_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("removed");
        QTest::addColumn<QString>("focusedRow"); // empty: the search field
        const QStringList three{u"a.jar"_s, u"b.jar"_s, u"c.jar"_s};
        QTest::newRow("a middle row") << three << u"b.jar"_s << u"c.jar"_s;
        QTest::newRow("the last row") << three << u"c.jar"_s << u"b.jar"_s;
        QTest::newRow("the only row") << QStringList{u"a.jar"_s} << u"a.jar"_s << QString();
    }

    void keyboardRemovalKeepsTheFocusInTheList()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, removed);
        QFETCH(QString, focusedRow);
        ContentTabRig rig;
        rig.offline = true;
        for (const QString &file : files)
            rig.write(u"mods/"_s + file, file.toUtf8());
        ContentTab &tab = rig.open();
        ShownTab shown(rig);
        QVERIFY(shown.show(tab));
        const QList<QPushButton *> removes = buttonsWithToolTip(tab, removeTip);
        const auto found = std::ranges::find_if(removes, [&removed](const QPushButton *button) {
            return rowFileOf(button) == removed;
        });
        QVERIFY(found != removes.end());
        (*found)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(*found, Qt::Key_Space);

        const auto focusIsWhereExpected = [&] {
            const QWidget *focus = QApplication::focusWidget();
            if (focusedRow.isEmpty())
                return focus == tab.searchField();
            return focus && focus->toolTip() == removeTip && rowFileOf(focus) == focusedRow;
        };
        QVERIFY(rig.services.trash.isMoving(rig.instance.gameDir + u"/mods/"_s + removed));
        QVERIFY(focusIsWhereExpected());
        QTRY_COMPARE(rig.toasts.size(), 1);
        QVERIFY(!labelTexts(tab).contains(removed));
        QVERIFY(focusIsWhereExpected());
    }

    // Catches a crash when the move is quicker than the reload after the press and takes the
    // last row shown along (the only mod, or the one row a search leaves), pressed from the
    // keyboard or clicked: the keyboard's focus goes on to the list's Browse button, and stays
    // there once the move's end is told, a click's goes nowhere, so that a Space after it
    // presses nothing. And a move slower than the reload, after which the keyboard's focus
    // waited on the search field with its text selected: the next Space, the key that had just
    // removed the file, wiped the search and the whole list came back.
    void removingTheLastRowShown_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("finishFirst");
        for (const bool first : {true, false}) {
            const QByteArray ends = first ? ", the move ending first" : ", the move ending last";
            for (const bool keyboard : {true, false}) {
                const QByteArray by = keyboard ? ", by keyboard" : ", by mouse";
                QTest::newRow(QByteArray("the only mod" + by + ends).constData())
                    << QString() << keyboard << first;
                QTest::newRow(QByteArray("the last row of a search" + by + ends).constData())
                    << u"sod"_s << keyboard << first;
            }
        }
    }

    void removingTheLastRowShown()
    {
        QFETCH(QString, search);
        QFETCH(bool, keyboard);
        QFETCH(bool, finishFirst);
        ContentTabRig rig;
        rig.offline = true;
        const QString jar = rig.write(u"mods/sodium.jar"_s, "sodium");
        if (!search.isEmpty())
            rig.write(u"mods/lithium.jar"_s, "lithium");
        rig.services.trash.setWorkForTesting({}, finishFirst);
        ContentTab &tab = rig.open();
        tab.searchField()->setText(search);
        ShownTab shown(rig);
        QVERIFY(shown.show(tab));
        const QList<QPushButton *> removes = buttonsWithToolTip(tab, removeTip);
        QCOMPARE(removes.size(), 1);
        QPushButton *remove = removes.first();
        if (keyboard) {
            remove->setFocus(Qt::TabFocusReason);
            QTest::keyClick(remove, Qt::Key_Space);
        } else {
            QTest::mousePress(remove, Qt::LeftButton);
            QVERIFY(remove->hasFocus());
            QTest::mouseRelease(remove, Qt::LeftButton);
        }

        const QString empty = search.isEmpty() ? u"No mods yet"_s : u"Nothing matches"_s;
        if (finishFirst) {
            QVERIFY(!QFileInfo::exists(jar));
            QVERIFY(labelTexts(tab).contains(empty));
            QPushButton *browse = buttonWithText(tab, u"Browse mods"_s);
            QVERIFY(browse);
            QCOMPARE(QApplication::focusWidget(), keyboard ? browse : nullptr);
        }
        QTRY_COMPARE(rig.toasts, QStringList{u"Removed sodium (kept in .halvoran-trash)"_s});
        QVERIFY(!QFileInfo::exists(jar));
        QVERIFY(labelTexts(tab).contains(empty));
        QCOMPARE(filesBelow(rig.instance.gameDir + u"/.halvoran-trash"_s).size(), 1);
        QWidget *focus = QApplication::focusWidget();
        if (!keyboard) {
            QCOMPARE(focus, nullptr);
            return;
        }
        QPushButton *browse = buttonWithText(tab, u"Browse mods"_s);
        if (finishFirst)
            QCOMPARE(focus, browse);
        // The key that removed the file, pressed again, loses nothing.
        QVERIFY(focus == browse || focus == tab.searchField());
        QTest::keyClick(focus, Qt::Key_Space);
        QCOMPARE(tab.searchField()->text().trimmed(), search);
        QVERIFY(labelTexts(tab).contains(empty));
    }

    // Catches the keyboard's focus on the empty state's Browse handed, at a reload that finds
    // a new file, to that row's button, where a Space would press what the player never went
    // to: the search field takes it, its text left as it is.
    void filesComingWhileBrowseHasTheFocus()
    {
        ContentTabRig rig;
        rig.offline = true;
        ContentTab &tab = rig.open();
        tab.searchField()->setText(u"sod"_s);
        ShownTab shown(rig);
        QVERIFY(shown.show(tab));
        QPushButton *browse = buttonWithText(tab, u"Browse mods"_s);
        QVERIFY(browse);
        browse->setFocus(Qt::TabFocusReason);
        rig.write(u"mods/sodium.jar"_s, "sodium");
        tab.reload();
        QCOMPARE(buttonsWithToolTip(tab, removeTip).size(), 1);
        QCOMPARE(QApplication::focusWidget(), tab.searchField());
        QVERIFY(!tab.searchField()->hasSelectedText());
        QCOMPARE(tab.searchField()->text(), u"sod"_s);
    }

    // Catches a click on Remove that hands the focus on, unseen, to the next row's Remove, where
    // a Space then removes that file too: after a click the focus is nowhere.
    void clickedRemovalLeavesNoFocusBehind()
    {
        ContentTabRig rig;
        rig.offline = true;
        for (const QString &file : {u"a.jar"_s, u"b.jar"_s, u"c.jar"_s})
            rig.write(u"mods/"_s + file, file.toUtf8());
        ContentTab &tab = rig.open();
        ShownTab shown(rig);
        QVERIFY(shown.show(tab));
        const QList<QPushButton *> removes = buttonsWithToolTip(tab, removeTip);
        const auto b = std::ranges::find_if(
            removes, [](const QPushButton *button) { return rowFileOf(button) == "b.jar"_L1; });
        QVERIFY(b != removes.end());
        QTest::mouseClick(*b, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(&shown.window(), Qt::Key_Space);
        QTRY_COMPARE(rig.toasts, QStringList{u"Removed b (kept in .halvoran-trash)"_s});
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QVERIFY(rig.services.trash.isEmpty());
        QCOMPARE(filesBelow(rig.instance.gameDir + u"/mods"_s),
                 (QStringList{u"a.jar"_s, u"c.jar"_s}));
    }

    // Catches two removals clicked one after the other, the second before the first has been
    // told, the moves ending before anything after each press or on their workers, with a search
    // on or not: both files go whole into the trash, each is told, the list ends empty and the
    // focus nowhere.
    void twoRemovalsInQuickSuccession_data()
    {
        QTest::addColumn<bool>("finishFirst");
        QTest::addColumn<QString>("search");
        for (const bool first : {true, false}) {
            const QByteArray ends = first ? "the moves ending first" : "the moves ending last";
            QTest::newRow(ends.constData()) << first << QString();
            QTest::newRow(QByteArray(ends + ", in a search").constData()) << first << u"jar"_s;
        }
    }

    void twoRemovalsInQuickSuccession()
    {
        QFETCH(bool, finishFirst);
        QFETCH(QString, search);
        ContentTabRig rig;
        rig.offline = true;
        rig.write(u"mods/a.jar"_s, "a");
        rig.write(u"mods/b.jar"_s, "b");
        if (finishFirst)
            rig.services.trash.setWorkForTesting({}, true);
        ContentTab &tab = rig.open();
        tab.searchField()->setText(search);
        ShownTab shown(rig);
        QVERIFY(shown.show(tab));
        for (const QString &file : {u"a.jar"_s, u"b.jar"_s}) {
            const QList<QPushButton *> removes = buttonsWithToolTip(tab, removeTip);
            const auto found = std::ranges::find_if(
                removes, [&file](const QPushButton *button) { return rowFileOf(button) == file; });
            QVERIFY(found != removes.end());
            QTest::mouseClick(*found, Qt::LeftButton);
        }

        QTRY_VERIFY(rig.services.trash.isEmpty());
        QTRY_COMPARE(rig.toasts.size(), 2);
        QVERIFY(rig.toasts.contains(u"Removed a (kept in .halvoran-trash)"_s));
        QVERIFY(rig.toasts.contains(u"Removed b (kept in .halvoran-trash)"_s));
        QVERIFY(
            labelTexts(tab).contains(search.isEmpty() ? u"No mods yet"_s : u"Nothing matches"_s));
        QCOMPARE(QApplication::focusWidget(), nullptr);
        QCOMPARE(filesBelow(rig.instance.gameDir + u"/mods"_s), QStringList());
        const QStringList trashed = filesBelow(rig.instance.gameDir + u"/.halvoran-trash"_s);
        QCOMPARE(trashed.size(), 2);
        for (const QString &file : trashed) {
            QFile moved(rig.instance.gameDir + u"/.halvoran-trash/"_s + file);
            QVERIFY(moved.open(QIODevice::ReadOnly));
            QCOMPARE(moved.readAll(), QFileInfo(file).baseName().toUtf8());
        }
    }

    // While the game runs nothing changes on disk: the controls are locked, and an action that
    // was on screen before the game started is refused when pressed.
    void refusedWhileTheGameRuns()
    {
        ContentTabRig rig;
        rig.offline = true;
        const QString jar = rig.write(u"mods/x.jar"_s, "x");
        ContentTab &tab = rig.open();
        QPushButton *remove = buttonsWithToolTip(tab, removeTip).first();
        rig.running = true;
        remove->click();
        switches(tab).first()->click();
        QCOMPARE(rig.toasts,
                 (QStringList{u"Close Minecraft first."_s, u"Close Minecraft first."_s}));
        QCOMPARE(filesBelow(rig.instance.gameDir), QStringList{u"mods/x.jar"_s});

        tab.reload();
        QVERIFY(!switches(tab).first()->isEnabled());
        QCOMPARE(switches(tab).first()->toolTip(), u"Close Minecraft to change content"_s);
        QVERIFY(!buttonsWithToolTip(tab, removeTip).first()->isEnabled());
        QVERIFY(switches(tab).first()->isChecked()); // back to the file's state
        QVERIFY(QFileInfo::exists(jar));
    }

    // A switch or a removal that fails tells the player why, and changes nothing on disk.
    void refusalsSayWhy()
    {
        ContentTabRig rig;
        rig.offline = true;
        rig.write(u"mods/x.jar"_s, "x");
        rig.write(u"mods/x.jar.disabled"_s, "an older x");
        rig.write(u".halvoran-trash"_s, "a file where the trash goes");
        ContentTab &tab = rig.open();
        const QStringList before = filesBelow(rig.instance.gameDir);
        switches(tab).first()->click();
        buttonsWithToolTip(tab, removeTip).first()->click();
        QTRY_COMPARE(rig.toasts,
                     (QStringList{u"Couldn't change x.jar: x.jar.disabled is already there"_s,
                                  u"Couldn't remove x.jar: the trash folder can't be created"_s}));
        QCOMPARE(filesBelow(rig.instance.gameDir), before);
    }

    // The kinds read as the browse page names them, and the search field says what it searches.
    void tabsAndSearchFieldWording()
    {
        ContentTabRig rig;
        rig.offline = true;
        ContentTab &tab = rig.open();
        QCOMPARE(tab.tabs()->labels,
                 (QStringList{u"Mods"_s, u"Resource Packs"_s, u"Shaders"_s, u"Data Packs"_s}));
        QCOMPARE(tab.searchField()->placeholderText(), u"Search content"_s);
        // The search icon before the text, beside the line edit's own clear button.
        const QList<QAction *> actions = tab.searchField()->actions();
        QVERIFY(std::ranges::any_of(actions, [](const QAction *action) {
            return !action->icon().isNull() && !action->objectName().startsWith(u"_q_"_s);
        }));
    }

    // The list's states: the main instance's mod-set header, the empty state, a search that
    // matches nothing, a read-only pending instance, and data packs by world.
    void listStates_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("browseButton");
        QTest::addColumn<bool>("switchesUsable");
        QTest::newRow("main, empty")
            << u"main"_s << ContentKind::mods << QString()
            << QStringList{u"Halvoran Client mod set"_s, u"42 mods, kept in sync by Halvoran"_s,
                           u"Managed"_s, u"No mods yet"_s,
                           u"Find some on Modrinth and they'll install straight into Halvoran Client."_s}
            << true << true;
        QTest::newRow("nothing matches") << u"own"_s << ContentKind::mods << u"zzz"_s
                                         << QStringList{u"Nothing matches"_s} << true << true;
        QTest::newRow("pending") << u"pending"_s << ContentKind::mods << QString()
                                 << QStringList{u"old.jar"_s} << false << false;
        QTest::newRow("folder pack") << u"own"_s << ContentKind::resourcePacks << QString()
                                     << QStringList{u"Faithful"_s} << false << false;
        QTest::newRow("data packs of two worlds")
            << u"own"_s << ContentKind::dataPacks << QString()
            << QStringList{u"tweaks.zip · world Alpha"_s,
                           u"Disabled · more.zip.disabled · world Beta"_s}
            << false << true;
        QTest::newRow("no data packs")
            << u"pending-empty"_s << ContentKind::dataPacks << QString()
            << QStringList{u"No data packs yet"_s,
                           u"Data packs live inside each world. Install one from Browse and pick a world."_s}
            << false << false;
    }

    void listStates()
    {
        QFETCH(QString, setup);
        QFETCH(int, kind);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        QFETCH(bool, browseButton);
        QFETCH(bool, switchesUsable);
        ContentTabRig rig;
        rig.offline = true;
        rig.managedMods = 42;
        rig.write(u"mods/keep.jar"_s, "keep");
        rig.write(u"resourcepacks/Faithful/pack.mcmeta"_s, "{}");
        rig.write(u"saves/Alpha/datapacks/tweaks.zip"_s, "t");
        rig.write(u"saves/Beta/datapacks/more.zip.disabled"_s, "m");
        if (setup == "main"_L1) {
            rig.instance.isMain = true;
            rig.instance.name = u"Halvoran Client"_s;
            rig.instance.gameDir = rig.environment.path(u"main"_s);
        } else if (setup.startsWith("pending"_L1)) {
            rig.instance.pending = true;
            rig.instance.source = rig.environment.path(u"old"_s);
            if (setup == "pending"_L1)
                rig.environment.writeFile(u"old/minecraft/mods/old.jar"_s, "old");
        }
        ContentTab &tab = rig.open(kind);
        tab.searchField()->setText(search);
        const QStringList texts = labelTexts(tab);
        for (const QString &text : shown)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(u" | "_s)));
        QPushButton *browse = buttonWithText(tab, u"Browse %1"_s.arg(ContentTab::kindName(kind)));
        QCOMPARE(browse != nullptr, browseButton);
        if (browse) {
            browse->click();
            QCOMPARE(rig.browseOpened.size(), 1);
            QCOMPARE(rig.browseOpened.first().second, rig.instance.id);
        }
        for (ToggleSwitch *toggle : switches(tab))
            QCOMPARE(toggle->isEnabled(), switchesUsable);
        if (setup == "own"_L1 && search.isEmpty())
            QCOMPARE(tab.tabs()->counts, (QList<int>{1, 1, 0, 2}));
        if (!search.isEmpty())
            QCOMPARE(tab.tabs()->counts.first(), 1); // counts ignore the search
        if (setup == "pending"_L1)
            QVERIFY(!buttonsWithToolTip(tab, removeTip).first()->isEnabled());
    }

    // Hashing is the slow part of a large folder: it never happens inside a reload.
    void hashingStaysOffTheGuiThread()
    {
        ContentTabRig rig;
        rig.offline = true;
        const QByteArray big(4 * 1024 * 1024, 'm');
        for (int i = 0; i < 24; ++i)
            rig.write(u"mods/mod-%1.jar"_s.arg(i, 2, 10, QLatin1Char('0')), big + char('a' + i));
        ContentTab &tab = rig.open();
        const ContentEntries entries =
            scanContent(rig.instance.gameDir + u"/mods"_s, ContentKind::mods);
        QCOMPARE(entries.size(), 24);
        for (const ContentEntry &entry : entries)
            QVERIFY(rig.services.hashes.known(entry).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(rig.services.hashes.missing(entries).isEmpty(), 20000);
        QCOMPARE(tab.tabs()->counts.first(), 24);
    }

    // A mods folder of hundreds on a scrolling page: the tab counts every file but makes only
    // the rows in view, and a row scrolled into view is made.
    void longListMakesRowsInView()
    {
        ContentTabRig rig;
        rig.offline = true;
        constexpr int mods = 300;
        for (int i = 0; i < mods; ++i)
            rig.write(u"mods/mod-%1.jar"_s.arg(i, 3, 10, QLatin1Char('0')), QByteArray::number(i));
        ContentTab &tab = rig.open();
        QScrollArea page;
        page.setWidgetResizable(true);
        page.setWidget(&tab);
        // The rig owns the tab.
        const auto giveBack = qScopeGuard([&page] { page.takeWidget(); });
        page.resize(700, 600);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(tab.tabs()->counts.first(), mods);
        QTRY_VERIFY(labelTexts(tab).contains(u"mod-000.jar"_s));
        QVERIFY(switches(tab).size() < mods / 5);

        page.verticalScrollBar()->setValue(page.verticalScrollBar()->maximum());
        QTRY_VERIFY(labelTexts(tab).contains(u"mod-299.jar"_s));
        QVERIFY(switches(tab).size() < mods / 2);
    }

    // An offered update replaces the file from the row's button; a disabled file stays disabled.
    void updateFromTheRow()
    {
        ContentTabRig rig;
        rig.modrinth.addProject({{u"id"_s, u"AANobbMI"_s},
                                 {u"slug"_s, u"sodium"_s},
                                 {u"title"_s, u"Sodium"_s},
                                 {u"project_type"_s, u"mod"_s}});
        rig.modrinth.addVersion(u"AANobbMI"_s, u"s5"_s, u"0.5.0"_s, u"sodium-0.5.0.jar"_s,
                                "sodium 5", {u"fabric"_s}, {u"1.21.11"_s});
        rig.modrinth.addVersion(u"AANobbMI"_s, u"s6"_s, u"0.6.0"_s, u"sodium-0.6.0.jar"_s,
                                "sodium 6", {u"fabric"_s}, {u"1.21.11"_s});
        const QString old = rig.write(u"mods/sodium-0.5.0.jar.disabled"_s, "sodium 5");
        ContentTab &tab = rig.open();
        QTRY_VERIFY(buttonWithText(tab, u"Update"_s));
        QCOMPARE(buttonWithText(tab, u"Update"_s)->toolTip(), u"Update to 0.6.0"_s);
        buttonWithText(tab, u"Update"_s)->click();
        QTRY_VERIFY(rig.toasts.contains(u"Updated to sodium-0.6.0.jar"_s));
        QCOMPARE(rig.progress, (QStringList{u"Updating sodium-0.6.0.jar…"_s, QString()}));
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(QFileInfo::exists(rig.instance.gameDir + u"/mods/sodium-0.6.0.jar.disabled"_s));
        QTRY_VERIFY(labelTexts(tab).contains(u"Disabled · 0.6.0"_s));
        QVERIFY(!buttonWithText(tab, u"Update"_s));
    }
};

QTEST_MAIN(ContentTabTest)
#include "tst_contenttab.moc"
