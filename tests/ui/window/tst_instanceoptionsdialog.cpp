// The instance options dialog in the window, against a loopback server for the version lists:
// what it opens on, what each tab writes, what it refuses while a game runs, and that replies
// coming after it closed change nothing. The version picker of its Platform tab and the rule of
// a version change have tests of their own; here only what the tab adds.
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "LogCapture.h"
#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "core/CfgFile.h"
#include "core/InstanceEdits.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/InstanceOptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Opens the options dialog from a HomeWindow, works its controls as a player would, and reads the
// outcome from the toast, the cfg file, the stored instance and the requests the server received.
// init sets the stage in a fixed order: the server with its prepared lists, the fixture that
// points at the server's address, an own Fabric instance on 1.20.1, and the window with that
// instance selected. A test that needs other replies serves the same paths again before the dialog
// asks for them. The dialog is a child of the window and outlives its closing for a moment, so
// tests wait until it can't be found or their QPointer is null.
const QString manifestPath = u"/mc/game/version_manifest_v2.json"_s;
const QString fabricGamesPath = u"/fabric-meta/v2/versions/game"_s;
const QString loadersPath = u"/fabric-meta/v2/versions/loader/"_s;

// A missing file ends the whole run through qFatal, so it can't pass for an empty reply. The
// folder is a string literal defined at build time.
QByteArray realFixture(const QString &relative)
{
    QFile file(QStringLiteral(HALVORAN_REAL_FIXTURES) + u'/' + relative);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(relative));
    return file.readAll();
}

// A small manifest: two releases, a snapshot and an old beta.
QByteArray manifest()
{
    // The order matters: 1.21.4 stands before 1.21.11. The Vanilla list keeps it, while the Fabric
    // list follows fabricGames, which has them the other way round, so a test can tell which of
    // the two a box is showing.
    return R"({"latest": {"release": "1.21.4", "snapshot": "25w02a"}, "versions": [
        {"id": "25w02a", "type": "snapshot"}, {"id": "1.21.4", "type": "release"},
        {"id": "1.21.11", "type": "release"}, {"id": "1.20.1", "type": "release"},
        {"id": "b1.7.3", "type": "old_beta"}]})";
}

// Names the snapshot as not stable. The tests expect only the three stable versions in the Fabric
// list, in this order.
QByteArray fabricGames()
{
    return R"([{"version": "25w02a", "stable": false}, {"version": "1.21.11", "stable": true},
               {"version": "1.21.4", "stable": true}, {"version": "1.20.1", "stable": true}])";
}

// A loader list as Fabric meta answers it for one game version.
QByteArray loaders(const QStringList &stable, const QStringList &unstable = {})
{
    // Stable versions come first, and the others lack the "stable" key altogether instead of
    // having it false. For example, 0.17.2 as stable and 0.17.1 as unstable give two entries, of
    // which only the first has the key.
    QJsonArray list;
    for (const QString &version : stable)
        list.append(
            QJsonObject{{u"loader"_s, QJsonObject{{u"version"_s, version}, {u"stable"_s, true}}}});
    for (const QString &version : unstable)
        list.append(QJsonObject{{u"loader"_s, QJsonObject{{u"version"_s, version}}}});
    return QJsonDocument(list).toJson();
}

// Reads the file itself, not what the launcher holds in memory. A missing file and a missing key
// each give a marker text, so a test can tell them from a key whose value is empty: "JvmArgs="
// gives an empty string, no such line gives "<no key>".
QString cfgValue(const QString &path, const QString &key)
{
    const std::optional<QStringList> lines = CfgFile::readLines(path);
    if (!lines)
        return u"<no file>"_s;
    for (const QString &line : *lines) {
        // The equals sign is part of the match, or JoinServerOnLaunch would also match the line of
        // JoinServerOnLaunchAddress. The first matching line wins.
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    return u"<no key>"_s;
}

// The main instance keeps its values in a hidden file inside its game folder; an own instance has
// an instance.cfg in its folder under instancesDir.
QString mainCfg()
{
    return Paths::defaultGameDir() + u"/.halvoran-instance.cfg"_s;
}

// A run that stands in for a game of the instance; the window owns it from here.
RunningGame *standInRun(HomeWindow &window, const QString &instanceId)
{
    // A new run counts as alive without being told so, and a test ends the game by setting alive
    // to false through the returned pointer.
    auto run = std::make_unique<RunningGame>();
    run->instanceId = instanceId;
    return window.games().add(std::move(run));
}

// Finds a control by type and object name together. It never returns null: a wrong name ends the
// run with that name in the message, so callers use the result unchecked.
template<typename Control>
Control *control(QWidget *dialog, const char *name)
{
    auto *found = dialog->findChild<Control *>(QLatin1StringView(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// The picker's three boxes are looked up at each use, so a test that opens a second dialog can't
// go on using a box of the first.
QComboBox *platformBox(QWidget *dialog)
{
    return control<QComboBox>(dialog, "pickerPlatform");
}
QComboBox *gameVersionBox(QWidget *dialog)
{
    return control<QComboBox>(dialog, "pickerGameVersion");
}
QComboBox *loaderBox(QWidget *dialog)
{
    return control<QComboBox>(dialog, "pickerLoaderVersion");
}

// Chooses the entry as a player would: the box then reports its activation.
void choose(QComboBox *box, const QString &text)
{
    // A failed check in here returns from this helper only. The test is marked as failed but runs
    // on.
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    // setCurrentIndex changes the entry but doesn't emit activated, which Qt keeps for a choice
    // made by the user. Code that listens for that signal would miss the change, so it is emitted
    // by hand.
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// The texts keep the box's order, so comparing them checks the sorting as well as the contents.
QStringList entries(const QComboBox *box)
{
    QStringList texts;
    for (int n = 0; n < box->count(); ++n)
        texts.append(box->itemText(n));
    return texts;
}

// The first button of the General tab's icon grid: checkable, with a picture and no text.
QPushButton *firstIconButton(const QWidget &dialog)
{
    // The text check keeps the side tabs out, which are checkable too. With no match the result is
    // null, and the caller checks for that.
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        if (button->isCheckable() && button->text().isEmpty() && !button->icon().isNull())
            return button;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for its
// namesake. The helpers stand outside the slots section so that they aren't run as tests.
class InstanceOptionsDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void opensOnTheTabTheVariableNames_data();
    void opensOnTheTabTheVariableNames();
    void pendingInstanceGetsOnlyAToast();
    void mainInstanceKeepsItsNameAndIcon();
    void listsAreFetchedOncePerDialog();
    void failedListsAreAskedAgain();
    void reopenedCardStartsOnTheInstance();
    void applyMovesAnOwnInstance();
    void applyAndResetTheMainInstancesLoader();
    void resetAnOwnInstancesLoader();
    void repairRemovesTheVersionsFolders();
    void refusedWhileTheGameRuns_data();
    void refusedWhileTheGameRuns();
    void saveWritesTheKeys_data();
    void saveWritesTheKeys();
    void resetLaunchSettingsTakesTwoClicks();
    void closingWithRequestsOutChangesNothing();
    void returnSavesWhereverTheFocusIs_data();
    void returnSavesWhereverTheFocusIs();
    void tabReadsTheSideTabsThenThePage();

private:
    InstanceOptionsDialog *openDialog();
    // Opens the change card and waits until the lists and the first loader list are in.
    void openChangeCard(InstanceOptionsDialog *dialog);
    QString toast() const { return m_window->status().toast()->text(); }

    // The server, the fixture and the window are declared in the order they are built, so that the
    // window is destroyed first even without cleanup.
    std::unique_ptr<FakeServer> m_server;
    std::unique_ptr<WindowFixture> m_fixture;
    std::unique_ptr<HomeWindow> m_window;
    // The id of the own instance "Builds", which is also the name of its folder under
    // instancesDir.
    QString m_packId;
};

// The server has to listen before the fixture is made, because the fixture takes its base address
// from it.
void InstanceOptionsDialogTest::init()
{
    m_server = std::make_unique<FakeServer>();
    QVERIFY(m_server->listen());
    m_server->serve(manifestPath, FakeReply::ok(manifest()));
    m_server->serve(fabricGamesPath, FakeReply::ok(fabricGames()));
    // This list holds 0.4.8+build.155 and build.154. The first is the version the own instance is
    // made with below, so the picker can find the instance's own loader in it.
    m_server->serve(
        loadersPath + u"1.20.1"_s,
        FakeReply::ok(realFixture(u"fabric-meta/doc-example-v2-versions-loader-game.json"_s)));
    m_server->serve(loadersPath + u"1.21.4"_s, FakeReply::ok(loaders({u"0.16.9"_s})));
    // The main instance is on 1.21.11. Its list has one stable and one unstable loader, so a test
    // can pick the unstable one.
    m_server->serve(loadersPath + u"1.21.11"_s,
                    FakeReply::ok(loaders({u"0.17.2"_s}, {u"0.17.1"_s})));
    m_fixture = std::make_unique<WindowFixture>(
        WindowFixture::Options{.servicesBase = m_server->baseUrl().toString(), .mock = true});
    // A value from the shell that started the tests would change the opening tab. A test that
    // wants another tab sets the variable itself before it opens the dialog.
    m_fixture->environment.unset("HALVORAN_OPTIONS_TAB");
    m_packId = makeOwnInstance(u"Builds"_s, u"0.4.8+build.155"_s);
    m_window = std::make_unique<HomeWindow>();
    m_window->selectInstance(m_packId, false);
}

// The window goes first, while the server it talks to and the folders it reads are still there.
// The legacy directory is set by one test only, but emptied after each of them.
void InstanceOptionsDialogTest::cleanup()
{
    m_window.reset();
    Instances::setLegacyDir(QString());
    m_fixture.reset();
    m_server.reset();
}

// showInstanceSettings returns while the dialog is still open, so the dialog is looked up among
// the window's children. The result is null when none was made and also when it didn't show in
// time.
InstanceOptionsDialog *InstanceOptionsDialogTest::openDialog()
{
    m_window->showInstanceSettings();
    auto *dialog = m_window->findChild<InstanceOptionsDialog *>();
    if (dialog && !QTest::qWaitForWindowExposed(dialog))
        return nullptr;
    return dialog;
}

void InstanceOptionsDialogTest::openChangeCard(InstanceOptionsDialog *dialog)
{
    QVERIFY(dialog);
    buttonWithText(*dialog, u"Change version"_s)->click();
    // The wait goes by the game box's count, since the main instance's box is filled but stays
    // disabled. The loader box is enabled once its list is in. With Vanilla chosen it stays
    // disabled, so this helper suits only a card that starts on Fabric.
    QTRY_VERIFY(gameVersionBox(dialog)->count() > 0 && loaderBox(dialog)->isEnabled());
}

// The tabs are numbered 0 to 6, so 7 is the first number past the end. Whatever isn't a whole
// number in that range falls back to 0; "2x" must not be read as 2.
void InstanceOptionsDialogTest::opensOnTheTabTheVariableNames_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("tab");
    QTest::newRow("Network") << QByteArray("3") << 3;
    QTest::newRow("Info") << QByteArray("6") << 6;
    QTest::newRow("out of range") << QByteArray("7") << 0;
    QTest::newRow("negative") << QByteArray("-1") << 0;
    QTest::newRow("not a number") << QByteArray("2x") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
}

// Only the shown tab's button is checked.
void InstanceOptionsDialogTest::opensOnTheTabTheVariableNames()
{
    QFETCH(QByteArray, value);
    QFETCH(int, tab);
    // Set before the dialog is opened, because the variable decides only the tab it opens on.
    m_fixture->environment.set("HALVORAN_OPTIONS_TAB", value);
    InstanceOptionsDialog *dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->currentTab(), tab);
    const QStringList tabs{u"General"_s,    u"Platform"_s,    u"Startup"_s, u"Network"_s,
                           u"Properties"_s, u"Preferences"_s, u"Info"_s};
    for (int n = 0; n < tabs.size(); ++n)
        QCOMPARE(buttonWithText(*dialog, tabs.at(n))->isChecked(), n == tab);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->size(), QSize(860, 600));
}

// The old folder is added after the window was built, so Pack has to be found by the selection
// itself. Since it isn't copied yet, the dialog must not be made at all, not even hidden.
void InstanceOptionsDialogTest::pendingInstanceGetsOnlyAToast()
{
    makeOldLauncherFolder(m_fixture->environment.path(u"old"_s));
    Instances::setLegacyDir(m_fixture->environment.path(u"old"_s));
    m_window->selectInstance(u"Pack"_s, false);
    QVERIFY(m_window->selectedInstance().pending);
    m_window->showInstanceSettings();
    QVERIFY(!m_window->findChild<InstanceOptionsDialog *>());
    QCOMPARE(toast(), u"Copy Old Pack into Halvoran first (Play or Copy now)."_s);
}

void InstanceOptionsDialogTest::mainInstanceKeepsItsNameAndIcon()
{
    m_window->selectInstance(Instances::mainId(), false);
    InstanceOptionsDialog *dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(
        labelTexts(*dialog).contains(u"Halvoran Client's name and icon are managed for you."_s));
    const QList<QPushButton *> icons = dialog->findChildren<QPushButton *>();
    // Counted because the checks in the loop pass when nothing matches. The count of 14 below
    // makes sure that the icons were there to be checked.
    int iconButtons = 0;
    for (const QPushButton *button : icons) {
        if (button->text().isEmpty() && button->isCheckable()) {
            ++iconButtons;
            QVERIFY(!button->isEnabled());
            QVERIFY(!button->isChecked());
        }
    }
    QCOMPARE(iconButtons, 14);
    QVERIFY(!control<QLineEdit>(dialog, "optName")->isEnabled());
    QVERIFY(labelTexts(*dialog).contains(u"Minecraft 1.21.11 is locked by Halvoran"_s));
    // The lock card's look comes from the theme.
    auto *lockTitle = control<QLabel>(dialog, "optLockTitle");
    // Qt applies a style sheet to a widget when it is polished, as a rule on first being shown. A
    // label that hasn't been shown could still have its plain colour and font, so this forces it.
    lockTitle->ensurePolished();
    QCOMPARE(lockTitle->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(lockTitle->font().weight(), QFont::ExtraBold);
}

// Opening the change card again asks for nothing; the next dialog asks again.
void InstanceOptionsDialogTest::listsAreFetchedOncePerDialog()
{
    InstanceOptionsDialog *dialog = openDialog();
    openChangeCard(dialog);
    QCOMPARE(entries(gameVersionBox(dialog)),
             QStringList({u"1.21.11"_s, u"1.21.4"_s, u"1.20.1"_s}));
    // 1.20.1 is last in the list, so the card has picked the instance's own version and not simply
    // the first entry.
    QCOMPARE(gameVersionBox(dialog)->currentText(), u"1.20.1"_s);
    QCOMPARE(entries(loaderBox(dialog)),
             QStringList(
                 {u"Latest (recommended)"_s, u"0.4.8+build.155 (latest)"_s, u"0.4.8+build.154"_s}));
    // Entry 0 is "Latest (recommended)"; entry 1 is the version the instance is pinned to.
    QCOMPARE(loaderBox(dialog)->currentIndex(), 1);
    buttonWithText(*dialog, u"Cancel"_s)->click();
    buttonWithText(*dialog, u"Change version"_s)->click();
    QCOMPARE(m_server->requests(manifestPath).size(), 1);
    QCOMPARE(m_server->requests(fabricGamesPath).size(), 1);
    dialog->reject();
    // reject closes the dialog, but it is deleted a little later. Without this wait the next
    // openDialog could find the old one.
    QTRY_VERIFY(!m_window->findChild<InstanceOptionsDialog *>());

    openChangeCard(openDialog());
    // One request from each dialog: the lists are kept by the dialog, not by the window.
    QCOMPARE(m_server->requests(manifestPath).size(), 2);
}

// Both lists failing leaves Apply off; the next Change version asks again.
void InstanceOptionsDialogTest::failedListsAreAskedAgain()
{
    // Serving a path again replaces the reply that init set for it.
    m_server->serve(manifestPath, FakeReply::withStatus(404));
    m_server->serve(fabricGamesPath, FakeReply::withStatus(404));
    InstanceOptionsDialog *dialog = openDialog();
    QVERIFY(dialog);
    buttonWithText(*dialog, u"Change version"_s)->click();
    QTRY_VERIFY(labelTexts(*dialog).contains(
        u"Couldn't load the version lists. Check your connection and try again."_s));
    QVERIFY(!buttonWithText(*dialog, u"Apply"_s)->isEnabled());
    buttonWithText(*dialog, u"Cancel"_s)->click();
    m_server->serve(manifestPath, FakeReply::ok(manifest()));
    m_server->serve(fabricGamesPath, FakeReply::ok(fabricGames()));
    openChangeCard(dialog);
    // One request that failed and one that worked. A failed list must not count as fetched, or the
    // card would stay empty until the dialog was opened anew.
    QCOMPARE(m_server->requests(manifestPath).size(), 2);
    QVERIFY(buttonWithText(*dialog, u"Apply"_s)->isEnabled());
}

// Opened again after a Cancel, the card starts on the instance's versions, not on what was
// picked before, and a change chosen then is the one applied.
void InstanceOptionsDialogTest::reopenedCardStartsOnTheInstance()
{
    InstanceOptionsDialog *dialog = openDialog();
    openChangeCard(dialog);
    // These picks are what Cancel has to throw away. Vanilla also changes the order of the game
    // versions and puts the loader box out of use, so leftovers of either would show below.
    choose(platformBox(dialog), u"Vanilla (no mod loader)"_s);
    choose(gameVersionBox(dialog), u"1.21.4"_s);
    buttonWithText(*dialog, u"Cancel"_s)->click();

    openChangeCard(dialog);
    QCOMPARE(platformBox(dialog)->currentText(), u"Fabric"_s);
    // This is the Fabric order, with 1.21.11 first; the Vanilla list from before would start with
    // 1.21.4.
    QCOMPARE(entries(gameVersionBox(dialog)),
             QStringList({u"1.21.11"_s, u"1.21.4"_s, u"1.20.1"_s}));
    QCOMPARE(gameVersionBox(dialog)->currentText(), u"1.20.1"_s);
    // isHidden tells whether the row itself was hidden, whatever the state of the widgets around
    // it.
    QVERIFY(!loaderBox(dialog)->parentWidget()->isHidden()); // the loader row
    // The entry's data is the bare version; its text has " (latest)" added to it.
    QCOMPARE(loaderBox(dialog)->currentData().toString(), u"0.4.8+build.155"_s);
    // Applied with nothing picked since reopening, so the instance has to come out with the
    // versions it went in with.
    buttonWithText(*dialog, u"Apply"_s)->click();
    Instances::Info stored;
    QVERIFY(Instances::find(m_packId, &stored));
    QCOMPARE(stored.loader, u"fabric"_s);
    QCOMPARE(stored.mcVersion, u"1.20.1"_s);
    QCOMPARE(stored.loaderVersion, u"0.4.8+build.155"_s);
}

// To Vanilla on another game version: the pack, the labels and Reset follow, and Repair then
// clears the new version's files.
void InstanceOptionsDialogTest::applyMovesAnOwnInstance()
{
    InstanceOptionsDialog *dialog = openDialog();
    openChangeCard(dialog);
    choose(platformBox(dialog), u"Vanilla (no mod loader)"_s);
    // This list comes from the manifest in the manifest's order. Of its five entries the snapshot
    // and the old beta are left out.
    QCOMPARE(entries(gameVersionBox(dialog)),
             QStringList({u"1.21.4"_s, u"1.21.11"_s, u"1.20.1"_s}));
    QVERIFY(!loaderBox(dialog)->isEnabled());
    choose(gameVersionBox(dialog), u"1.21.4"_s);
    buttonWithText(*dialog, u"Apply"_s)->click();

    QCOMPARE(
        toast(),
        u"Builds now uses Vanilla 1.21.4. Game files download the next time you press Play."_s);
    Instances::Info stored;
    QVERIFY(Instances::find(m_packId, &stored));
    QCOMPARE(stored.loader, u"vanilla"_s);
    QCOMPARE(stored.mcVersion, u"1.21.4"_s);
    QVERIFY(labelTexts(*dialog).contains(u"None (no mod loader)"_s));
    // Vanilla has no loader version that could be reset.
    QVERIFY(!buttonWithText(*dialog, u"Reset"_s)->isEnabled());

    // Both the new and the former version get files, so the result shows that Repair goes by the
    // version just applied: 1.21.4 goes and 1.20.1 stays.
    InstanceFixtures::writeFile(Paths::versionsDir() + u"/1.21.4/1.21.4.json"_s, "{}");
    InstanceFixtures::writeFile(Paths::versionsDir() + u"/1.20.1/1.20.1.json"_s, "{}");
    // The first click only arms the button and changes its text, so the second click has to look
    // it up under the new one.
    buttonWithText(*dialog, u"Repair"_s)->click();
    buttonWithText(*dialog, u"Click again to repair"_s)->click();
    QCOMPARE(InstanceFixtures::entryNames(Paths::versionsDir()), QStringList{u"1.20.1"_s});
}

void InstanceOptionsDialogTest::applyAndResetTheMainInstancesLoader()
{
    m_window->selectInstance(Instances::mainId(), false);
    InstanceOptionsDialog *dialog = openDialog();
    // Nothing is overridden yet, so there is nothing to reset.
    QVERIFY(!buttonWithText(*dialog, u"Reset"_s)->isEnabled());
    openChangeCard(dialog);
    // The game version and the platform of the main instance are fixed; its loader is the only
    // choice the card leaves open.
    QCOMPARE(entries(gameVersionBox(dialog)), QStringList{u"1.21.11"_s});
    QVERIFY(!gameVersionBox(dialog)->isEnabled());
    QVERIFY(!platformBox(dialog)->isEnabled());
    QCOMPARE(loaderBox(dialog)->currentText(), u"Halvoran default"_s);
    buttonWithText(*dialog, u"Apply"_s)->click();
    QCOMPARE(toast(),
             u"Halvoran Client will use Fabric loader (default) next time you press Play."_s);
    // The default is stored as a key with an empty value. If the key weren't written, cfgValue
    // would return "<no key>" and this would fail.
    QCOMPARE(cfgValue(mainCfg(), u"FabricLoaderOverride"_s), QString());

    openChangeCard(dialog);
    // 0.17.1 is the loader the server doesn't mark as stable; it is offered and accepted all the
    // same.
    choose(loaderBox(dialog), u"0.17.1"_s);
    buttonWithText(*dialog, u"Apply"_s)->click();
    QCOMPARE(cfgValue(mainCfg(), u"FabricLoaderOverride"_s), u"0.17.1"_s);
    QVERIFY(labelTexts(*dialog).contains(u"0.17.1"_s));
    // The same button is used to the end of the test, so its state has to follow each change
    // without the dialog being opened again.
    QPushButton *reset = buttonWithText(*dialog, u"Reset"_s);
    QVERIFY(reset->isEnabled());

    reset->click();
    QCOMPARE(toast(), u"Fabric version is back to the Halvoran default."_s);
    QCOMPARE(cfgValue(mainCfg(), u"FabricLoaderOverride"_s), QString());
    QVERIFY(labelTexts(*dialog).contains(u"Halvoran default"_s));
    QVERIFY(!reset->isEnabled());
}

void InstanceOptionsDialogTest::resetAnOwnInstancesLoader()
{
    // The instance starts out pinned to 0.4.8+build.155, so Reset has something to clear.
    InstanceOptionsDialog *dialog = openDialog();
    QPushButton *reset = buttonWithText(*dialog, u"Reset"_s);
    QVERIFY(reset->isEnabled());
    reset->click();
    QCOMPARE(toast(), u"Fabric version reset to the latest build."_s);
    Instances::Info stored;
    QVERIFY(Instances::find(m_packId, &stored));
    // Reset clears the version only and leaves Fabric in place. An empty loader version stands for
    // the latest build, as the label below says.
    QCOMPARE(stored.loader, u"fabric"_s);
    QCOMPARE(stored.loaderVersion, QString());
    QVERIFY(labelTexts(*dialog).contains(u"Latest (automatic)"_s));
    // Unlike the main instance's, this button stays enabled after a reset.
    QVERIFY(reset->isEnabled());
}

// A refused click keeps the arming; the accepted second click removes the game version's
// folders in both places and says so in the log.
void InstanceOptionsDialogTest::repairRemovesTheVersionsFolders()
{
    // For 1.20.1 two folders have to go, "1.20.1" and "1.20.1-fabric-0.16.9". The others are near
    // misses: 1.20.10 only begins with the same characters, 1.20.1-pre1 is a version of its own
    // despite the dash, and 1.20.1.json is a file and not a folder.
    for (const QString &folder : {Paths::versionsDir(), Paths::nativesDir()}) {
        for (const QString &name :
             {u"1.20.1"_s, u"1.20.1-fabric-0.16.9"_s, u"1.20.10"_s, u"1.20.1-pre1"_s})
            InstanceFixtures::writeFile(folder + u'/' + name + u"/file"_s, "x");
        InstanceFixtures::writeFile(folder + u"/1.20.1.json"_s, "a file stays");
    }
    InstanceOptionsDialog *dialog = openDialog();
    QPushButton *repair = buttonWithText(*dialog, u"Repair"_s);
    repair->click();
    QCOMPARE(repair->text(), u"Click again to repair"_s);
    // This game belongs to the main instance and not to the one being repaired, so a running game
    // of another instance is enough for the refusal.
    RunningGame *other = standInRun(*m_window, Instances::mainId());
    repair->click();
    QCOMPARE(toast(), u"Close all running games first."_s);
    // Four folders and one file: nothing has been removed yet.
    QCOMPARE(InstanceFixtures::entryNames(Paths::versionsDir()).size(), 5);
    other->alive = false;

    LogCapture log;
    // A single click is enough here, because the refusal left the button armed.
    repair->click();
    QCOMPARE(repair->text(), u"Repair"_s);
    QCOMPARE(toast(),
             u"Repair queued. Press Play and Halvoran re-downloads and checks the game files."_s);
    // In name order, where a dash sorts before a dot and a dot before a digit.
    const QStringList kept{u"1.20.1-pre1"_s, u"1.20.1.json"_s, u"1.20.10"_s};
    QCOMPARE(InstanceFixtures::entryNames(Paths::versionsDir()), kept);
    QCOMPARE(InstanceFixtures::entryNames(Paths::nativesDir()), kept);
    // Two folders in each of two places make the four.
    QVERIFY(log.lines().contains(u"INSTANCE_REPAIR %1 mc=1.20.1 removed=4"_s.arg(m_packId)));
}

// The text is used to find the button, and for "Reset launch settings" also to check that the
// refused click didn't arm it.
void InstanceOptionsDialogTest::refusedWhileTheGameRuns_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Save") << u"Save"_s;
    QTest::newRow("Reset") << u"Reset"_s;
    QTest::newRow("Reset launch settings") << u"Reset launch settings"_s;
    QTest::newRow("Change version") << u"Change version"_s;
}

// Nothing is written and the dialog stays open.
void InstanceOptionsDialogTest::refusedWhileTheGameRuns()
{
    QFETCH(QString, button);
    const QString folder = Instances::instancesDir() + u'/' + m_packId;
    const QByteArray before = InstanceFixtures::treeHash(folder);
    InstanceOptionsDialog *dialog = openDialog();
    QVERIFY(dialog);
    // The game starts after the dialog was opened, so each button has to check for it when
    // clicked; a check made on opening would miss it.
    standInRun(*m_window, m_packId);
    buttonWithText(*dialog, button)->click();
    QCOMPARE(toast(), u"Close Minecraft first."_s);
    if (button == "Reset launch settings"_L1)
        QCOMPARE(buttonWithText(*dialog, button)->text(), button); // not armed
    QCOMPARE(InstanceFixtures::treeHash(folder), before);
    QVERIFY(dialog->isVisible());
}

void InstanceOptionsDialogTest::saveWritesTheKeys_data()
{
    QTest::addColumn<bool>("main");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("customMemory");
    QTest::addColumn<int>("minMemory");
    QTest::addColumn<int>("maxMemory");
    QTest::addColumn<QString>("javaArguments");
    QTest::addColumn<bool>("join");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("expected"); // key=value lines that must be in the file
    QTest::addColumn<QString>("savedToast");

    // The minimum is brought down to the maximum, not the other way round: 4096 and 2048 are saved
    // as 2048 and 2048.
    QTest::newRow("minimum above maximum")
        << false << u"Builds"_s << true << 4096 << 2048 << QString() << false << QString()
        << QStringList{u"OverrideMemory=true"_s, u"MinMemAlloc=2048"_s, u"MaxMemAlloc=2048"_s}
        << u"Saved Builds"_s;
    // The amounts are written even with the override off, so they are still there when it is
    // turned on again.
    QTest::newRow("memory not custom")
        << false << u"Builds"_s << false << 1024 << 3072 << QString() << false << QString()
        << QStringList{u"OverrideMemory=false"_s, u"MinMemAlloc=1024"_s, u"MaxMemAlloc=3072"_s}
        << u"Saved Builds"_s;
    // Arguments made of spaces only count as none, which also turns their override off.
    QTest::newRow("blank Java arguments")
        << false << u"Builds"_s << false << 512 << 2048 << u"   "_s << false << QString()
        << QStringList{u"OverrideJavaArgs=false"_s, u"JvmArgs="_s} << u"Saved Builds"_s;
    QTest::newRow("Java arguments trimmed")
        << false << u"Builds"_s << false << 512 << 2048 << u" -XX:+UseZGC "_s << false << QString()
        << QStringList{u"OverrideJavaArgs=true"_s, u"JvmArgs=-XX:+UseZGC"_s} << u"Saved Builds"_s;
    // Joining needs an address: with only spaces in the field, the switch is saved as off although
    // it was on.
    QTest::newRow("join with a blank address")
        << false << u"Builds"_s << false << 512 << 2048 << QString() << true << u"  "_s
        << QStringList{u"JoinServerOnLaunch=false"_s, u"JoinServerOnLaunchAddress="_s}
        << u"Saved Builds"_s;
    QTest::newRow("join a server")
        << false << u"Builds"_s << false << 512 << 2048 << QString() << true
        << u" mc.example.net:25570"_s
        << QStringList{u"JoinServerOnLaunch=true"_s,
                       u"JoinServerOnLaunchAddress=mc.example.net:25570"_s}
        << u"Saved Builds"_s;
    // A name of spaces only is not saved, and the toast shows the old name too.
    QTest::newRow("emptied name keeps the old one")
        << false << u"   "_s << false << 512 << 2048 << QString() << false << QString()
        << QStringList{u"name=Builds"_s} << u"Saved Builds"_s;
    // The name is trimmed. The instance has no icon picked, and the save writes "letter" for it.
    QTest::newRow("renamed") << false << u" Sky Block "_s << false << 512 << 2048 << QString()
                             << false << QString()
                             << QStringList{u"name=Sky Block"_s, u"iconKey=letter"_s}
                             << u"Saved Sky Block"_s;
    // The name column goes unused, since the main instance's field is disabled. The window size is
    // written along with its override being off, as the memory amounts are above.
    QTest::newRow("main instance")
        << true << QString() << true << 1024 << 4096 << QString() << false << QString()
        << QStringList{u"OverrideMemory=true"_s,    u"MaxMemAlloc=4096"_s,
                       u"OverrideWindow=false"_s,   u"MinecraftWinWidth=1280"_s,
                       u"MinecraftWinHeight=720"_s, u"Fullscreen=false"_s}
        << u"Saved Halvoran Client"_s;
}

// Save writes its keys, reads back from the file, then closes the dialog.
void InstanceOptionsDialogTest::saveWritesTheKeys()
{
    QFETCH(bool, main);
    QFETCH(QString, name);
    QFETCH(bool, customMemory);
    QFETCH(int, minMemory);
    QFETCH(int, maxMemory);
    QFETCH(QString, javaArguments);
    QFETCH(bool, join);
    QFETCH(QString, address);
    QFETCH(QStringList, expected);
    QFETCH(QString, savedToast);
    if (main)
        m_window->selectInstance(Instances::mainId(), false);
    // Save closes the dialog, which is then deleted; the QPointer turns null at that moment and
    // the wait below can see it.
    QPointer<InstanceOptionsDialog> dialog = openDialog();
    QVERIFY(dialog);
    if (!main)
        control<QLineEdit>(dialog, "optName")->setText(name);
    control<QCheckBox>(dialog, "optCustomMemory")->setChecked(customMemory);
    control<QSpinBox>(dialog, "optMinMemory")->setValue(minMemory);
    control<QSpinBox>(dialog, "optMaxMemory")->setValue(maxMemory);
    control<QLineEdit>(dialog, "optJavaArguments")->setText(javaArguments);
    control<QAbstractButton>(dialog, "optJoinServer")->setChecked(join);
    control<QLineEdit>(dialog, "optServerAddress")->setText(address);
    buttonWithText(*dialog, u"Save"_s)->click();

    // Checked without waiting: the values are written and the toast is up by the time the click
    // returns.
    QCOMPARE(toast(), savedToast);
    QTRY_VERIFY(!dialog);
    const QString cfg =
        main ? mainCfg() : Instances::instancesDir() + u'/' + m_packId + u"/instance.cfg"_s;
    for (const QString &line : expected) {
        // The key is what stands before the first equals sign: "MinMemAlloc=2048" gives
        // MinMemAlloc, whose value is then read from the file. Whole lines are compared, so a
        // failure shows the key along with the value.
        const QString key = line.section(u'=', 0, 0);
        QCOMPARE(key + u'=' + cfgValue(cfg, key), line);
    }
    if (main) {
        // For the main instance these keys must be absent; an empty value would fail here as well.
        QCOMPARE(cfgValue(cfg, u"name"_s), u"<no key>"_s);
        QCOMPARE(cfgValue(cfg, u"iconKey"_s), u"<no key>"_s);
    }
}

// One row for a text field and two for kinds of buttons, which could take Return for themselves.
void InstanceOptionsDialogTest::returnSavesWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("name field") << u"name"_s;
    QTest::newRow("tab button") << u"tab"_s;
    QTest::newRow("first icon") << u"icon"_s;
}

// Save is the dialog's default button: Return presses it, not the focused tab or icon.
void InstanceOptionsDialogTest::returnSavesWhereverTheFocusIs()
{
    QFETCH(QString, focus);
    QPointer<InstanceOptionsDialog> dialog = openDialog();
    QVERIFY(dialog);
    auto *name = control<QLineEdit>(dialog, "optName");
    // The new name is set in all three rows, so the toast can prove that Save ran and took the
    // changed field with it.
    name->setText(u"Renamed"_s);
    QWidget *focused = name;
    if (focus == "tab"_L1)
        focused = buttonWithText(*dialog, u"Network"_s);
    else if (focus == "icon"_L1)
        focused = firstIconButton(*dialog);
    QVERIFY(focused);
    // The key goes straight to the chosen widget. A push button in a dialog presses itself on
    // Return as long as it is an auto-default button, so the tabs and icons must not be; the key
    // then passes up to the dialog, which presses Save.
    QTest::keyClick(focused, Qt::Key_Return);
    QCOMPARE(toast(), u"Saved Renamed"_s);
    QTRY_VERIFY(!dialog);
}

// Catches a page that Tab reaches before the side tabs, or each page's controls wedged before its
// own tab: the dialog opens on the shown page's side tab (not on Save, Qt's pick when the first
// stop is a push button); from the first side tab, Tab walks the other six in order and then
// enters the page shown, the Platform page here.
void InstanceOptionsDialogTest::tabReadsTheSideTabsThenThePage()
{
    // Tab 1 is Platform. Opening on a page other than the first separates the page shown from the
    // first tab in the order.
    m_fixture->environment.set("HALVORAN_OPTIONS_TAB", "1");
    InstanceOptionsDialog *dialog = openDialog();
    QVERIFY(dialog);
    // Without an active window there is no focus widget, and the checks below would have nothing
    // to look at.
    QApplication::setActiveWindow(dialog);
    QVERIFY(QTest::qWaitForWindowActive(dialog));
    QCOMPARE(QApplication::focusWidget(), buttonWithText(*dialog, u"Platform"_s));
    // Only the focus moves to General. The tab isn't clicked, so the Platform page stays the one
    // shown.
    buttonWithText(*dialog, u"General"_s)->setFocus(Qt::TabFocusReason);
    QStringList walked;
    for (int press = 0; press < 6; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const auto *button = qobject_cast<QPushButton *>(QApplication::focusWidget());
        // A stop that isn't a push button is recorded by its object name, so a failed comparison
        // names the control that got in between.
        walked.append(button ? button->text() : QApplication::focusWidget()->objectName());
    }
    QCOMPARE(walked, (QStringList{u"Platform"_s, u"Startup"_s, u"Network"_s, u"Properties"_s,
                                  u"Preferences"_s, u"Info"_s}));
    // The seventh press leaves the side tabs. Where it lands has to be inside the current page of
    // the stack.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(dialog->findChild<QStackedWidget *>(u"optStack"_s)->currentWidget()->isAncestorOf(
        QApplication::focusWidget()));
}

// An instance with no overrides opens on the launcher's values with the boxes disabled; the
// second click resets, and the controls show it without Save.
void InstanceOptionsDialogTest::resetLaunchSettingsTakesTwoClicks()
{
    // Both the memory and the window override are on at the start, so the reset has to turn off
    // two groups of controls.
    QVERIFY(Instances::writeCfgValues(m_packId, {{u"OverrideMemory"_s, u"true"_s},
                                                 {u"MinMemAlloc"_s, u"1024"_s},
                                                 {u"MaxMemAlloc"_s, u"6144"_s},
                                                 {u"OverrideWindow"_s, u"true"_s},
                                                 {u"MinecraftWinWidth"_s, u"1600"_s},
                                                 {u"MinecraftWinHeight"_s, u"900"_s}}));
    // Selected again after the file was written, so that the dialog opens on these values.
    m_window->selectInstance(m_packId, false);
    InstanceOptionsDialog *dialog = openDialog();
    QSpinBox *minimum = control<QSpinBox>(dialog, "optMinMemory");
    QSpinBox *maximum = control<QSpinBox>(dialog, "optMaxMemory");
    QSpinBox *width = control<QSpinBox>(dialog, "optWidth");
    QCOMPARE(maximum->value(), 6144);
    QVERIFY(maximum->isEnabled());
    QVERIFY(width->isEnabled());
    QPushButton *reset = buttonWithText(*dialog, u"Reset launch settings"_s);
    reset->click();
    QCOMPARE(reset->text(), u"Click again to reset"_s);
    // The first click only arms the button: the file still has the override.
    QCOMPARE(cfgValue(Instances::instancesDir() + u'/' + m_packId + u"/instance.cfg"_s,
                      u"OverrideMemory"_s),
             u"true"_s);
    reset->click();
    QCOMPARE(toast(), u"Launch settings are back to the launcher defaults."_s);
    QCOMPARE(reset->text(), u"Reset launch settings"_s);
    QVERIFY(!control<QCheckBox>(dialog, "optCustomMemory")->isChecked());
    // With the override gone, the boxes show the launcher's own memory settings in place of 1024
    // and 6144.
    QCOMPARE(minimum->value(), Settings::minMemoryMb());
    QCOMPARE(maximum->value(), Settings::maxMemoryMb());
    for (QSpinBox *box : dialog->findChildren<QSpinBox *>())
        QVERIFY(!box->isEnabled());
    QCOMPARE(width->value(), 1600); // kept, but disabled
    // Closed without Save, so what is read below was written by the reset itself.
    dialog->reject();

    Instances::Info stored;
    QVERIFY(Instances::find(m_packId, &stored));
    // 0 means no override here. The width is 0 as well, although its box still showed 1600.
    QCOMPARE(stored.maxMemoryMb, 0);
    QCOMPARE(stored.windowWidth, 0);
}

// Replies that come after the dialog closed are dropped without a trace.
void InstanceOptionsDialogTest::closingWithRequestsOutChangesNothing()
{
    // The delay of 400 ms leaves time to close the dialog while both replies are still on their
    // way.
    m_server->serve(manifestPath, FakeReply::ok(manifest()).withDelay(400));
    m_server->serve(fabricGamesPath, FakeReply::ok(fabricGames()).withDelay(400));
    // Watches the window's network manager, which outlives the dialog, so replies are still
    // counted after the dialog is gone.
    QSignalSpy replies(&m_window->network(), &QNetworkAccessManager::finished);
    QPointer<InstanceOptionsDialog> dialog = openDialog();
    QVERIFY(dialog);
    buttonWithText(*dialog, u"Change version"_s)->click();
    // The request has to reach the server before the dialog closes, or there would be nothing
    // outstanding to test.
    QTRY_COMPARE(m_server->requests(fabricGamesPath).size(), 1);
    dialog->reject();
    QTRY_VERIFY(!dialog);
    // Both lists have finished by now. Qt emits finished for an aborted reply too, so the count
    // holds whether the dialog aborts its requests or ignores their answers.
    QTRY_COMPARE(replies.size(), 2);
    // An open dialog goes on to ask for the loaders of the instance's game version once the lists
    // are in. That no such request came shows that nothing acted on the late replies.
    QVERIFY(m_server->requests(loadersPath + u"1.20.1"_s).isEmpty());
}

QTEST_MAIN(InstanceOptionsDialogTest)
#include "tst_instanceoptionsdialog.moc"
