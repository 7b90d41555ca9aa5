/*
 * Dresses the real window in made-up states and saves a picture of each. run() prepares the
 * window, then either hands it to one road picked by the environment or takes the Tour's pictures
 * and goes on to the second tour. The Tour's steps share the window and leave their state behind,
 * such as the linked Discord account, the window size and the selected instance, so a step moved
 * elsewhere would change the pictures after it. Waits between a change and its grab let the event
 * loop paint.
 */
#include "selftest/FirstTour.h"

#include "core/EnvironmentVariables.h"
#include "core/Instances.h"
#include "selftest/MockLogReplay.h"
#include "selftest/MockScene.h"
#include "selftest/SecondTour.h"
#include "selftest/EventLoopWait.h"
#include "selftest/ShotGrabs.h"
#include "selftest/ShotRun.h"
#include "selftest/TourPopups.h"
#include "ui/logic/WindowText.h"
#include "ui/theme/BuiltInSkin.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/ConsoleView.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/UpdateDialog.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/UpdateController.h"
#include "ui/window/pages/MemoryCard.h"
#include "ui/window/pages/SettingsPage.h"

#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSlider>
#include <QTextDocument>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Also stands for a failed second tour, whose own code is not passed on.
constexpr int tourFailed = 7;
const QSize tourSize(1200, 760);
const QSize tallSettingsSize(1200, 1200);
const QString mockInstanceDefault = u"DevMod"_s;

// The roads that run alone after the common preparation, in the order they are looked for.
std::optional<int> runAloneRoad(HomeWindow &window, const QString &outDir)
{
    // Only the presence of the variable counts, not its value, so setting it to 0 picks the road
    // too.
    if (qEnvironmentVariableIsSet(EnvironmentVariables::secondTourOnly))
        return window.runSecondTour(outDir);
    if (qEnvironmentVariableIsSet(EnvironmentVariables::mockMultiOnly))
        return window.runMockShotsMulti(outDir);
    if (qEnvironmentVariableIsSet(EnvironmentVariables::mockSyncOnly))
        return window.runSyncTest(outDir);
    if (qEnvironmentVariableIsSet(EnvironmentVariables::mockAccountOnly))
        return window.runMockShotsAccount(outDir);
    // An empty optional means that no road was picked; a plain 0 could not say so, as it is also
    // the result of a road that succeeded.
    return std::nullopt;
}

// The panel's view follows its newest line again, from the end.
void followTail(ConsolePanel *panel)
{
    if (!panel || !panel->view)
        return;
    panel->view->followTail = true;
    // The end is the bar's maximum at this moment, so callers first wait for new lines to be laid
    // out.
    QScrollBar *bar = panel->view->verticalScrollBar();
    bar->setValue(bar->maximum());
}

// Holds the window, the run's pictures and the name of the first mock account. prepare() fills in
// that name, which the Play button, the console lines and the chip sheet use later, so it must run
// before takeShots().
class Tour
{
public:
    Tour(HomeWindow &window, const QString &outDir)
        : m_window(window)
        , m_shots(outDir)
    {
    }

    void prepare(const QString &skinPng);
    void takeShots();
    bool allSaved() const { return m_shots.allSaved(); }

private:
    void clearChip() { m_window.status().setStatus(QString()); }
    void setReady() { m_window.status().setStatus(windowText("Ready"), StatusKind::Hidden); }
    void showPlayRunning(const QString &subtitle);
    void showPlayIdle();
    void freezeSkinViews();
    void saveWindow(const QString &name) { m_shots.saveMockShot(ShotGrabs::grabWhole(m_window), name); }
    void saveWindowAndTopBar(const QString &windowName, const QString &topBarName);

    void takeHomeShots();
    void takeAccountShots();
    void takeSettingsShots();
    void takeConsoleShots();
    void replayMockLog();
    void takeDiscordShots();
    void takeUpdateShots();
    void takeInstanceShots();

    HomeWindow &m_window;
    ShotRun m_shots;
    QString m_accountName;
};

void Tour::prepare(const QString &skinPng)
{
    // An empty path and a file that cannot be read both end as a null image, and both fall back to
    // the built-in skin.
    QImage skin = skinPng.isEmpty() ? QImage() : QImage(skinPng);
    if (skin.isNull())
        skin = builtInSkin();
    const QList<Account> accounts = MockScene::accounts();
    m_window.accountsController().showMockAccounts(accounts, MockScene::skins(skin));
    // first() needs a list that is not empty, so the mock scene must supply at least one account.
    m_accountName = accounts.first().name;
    // A default link status, so that the first accounts picture shows Discord unlinked.
    MockScene::announceDiscord(m_window, DiscordLinkStatus());
    m_window.refreshAccountUi();
    m_window.accountsController().applySkin(skin, false);
    freezeSkinViews();
    m_window.refreshAccountUi();
    m_window.showPage(PageKey::home);
    m_window.show();
    m_window.resize(tourSize);
    mockWait(500);
}

// A turning view would look different in each run. Reaches just the views that exist at the time
// of the call, so a page built later needs another call.
void Tour::freezeSkinViews()
{
    for (SkinView *view : m_window.findChildren<SkinView *>())
        view->freezeAt(0);
}

void Tour::showPlayRunning(const QString &subtitle)
{
    if (PlayButton *play = m_window.playButton()) {
        play->setRunning(true);
        play->subtitle = subtitle;
        play->update();
    }
}

// Undoes showPlayRunning() and puts the mock account's name back as the subtitle.
void Tour::showPlayIdle()
{
    if (PlayButton *play = m_window.playButton()) {
        play->setRunning(false);
        play->subtitle = m_accountName;
        play->update();
    }
}

// Both pictures are cut from one grab, so they show the same moment.
void Tour::saveWindowAndTopBar(const QString &windowName, const QString &topBarName)
{
    const QPixmap grab = ShotGrabs::grabWhole(m_window);
    m_shots.saveMockShot(grab, windowName);
    m_shots.saveMockShot(ShotGrabs::topBarCrop(grab), topBarName);
}

// The order carries state: the accounts step links Discord, the settings and console steps keep
// that link, and the Discord step pictures it before unlinking. The console step also restores the
// window size that the settings step changed.
void Tour::takeShots()
{
    takeHomeShots();
    takeAccountShots();
    takeSettingsShots();
    takeConsoleShots();
    takeDiscordShots();
    takeUpdateShots();
    takeInstanceShots();
}

void Tour::takeHomeShots()
{
    m_window.showPage(PageKey::home);
    showPlayRunning(QString());
    m_window.status().setStatus(windowText("Game running"), StatusKind::Running);
    m_window.console().setStatus(windowText("Running"), successColor);
    mockWait(500);
    saveWindowAndTopBar(u"01-home-status-chip-discord.png"_s, u"01b-topbar-game-running.png"_s);

    // Ends the fake running game, which would otherwise show behind the account switcher.
    clearChip();
    showPlayIdle();
    mockWait(300);
    TourPopups::saveAccountSwitcher(m_window, m_shots, u"02-account-switcher.png"_s);
}

void Tour::takeAccountShots()
{
    m_window.showPage(PageKey::accounts);
    freezeSkinViews(); // the accounts page is built when first shown
    mockWait(500);
    saveWindow(u"03-accounts-discord-unlinked.png"_s);
    m_window.showPage(PageKey::library);
    mockWait(500);
    saveWindow(u"03b-library.png"_s);

    // Discord stays linked from here until takeDiscordShots() announces the default status again.
    MockScene::announceDiscord(m_window, MockScene::linkedDiscord());
    mockWait(500);
    setReady();
    mockWait(250);
    saveWindowAndTopBar(u"04-accounts-discord-linked.png"_s,
                        u"04b-topbar-accounts-discord-linked.png"_s);

    m_window.showPage(PageKey::home);
    clearChip();
    showPlayIdle();
    mockWait(400);
    // One grab serves three files: the whole window as 04c and its top bar as both 04d and 33b.
    // Picture 33 is a new grab of the same state.
    const QPixmap home = ShotGrabs::grabWhole(m_window);
    m_shots.saveMockShot(home, u"04c-home-discord-linked-no-chip.png"_s);
    const QPixmap topBar = ShotGrabs::topBarCrop(home);
    m_shots.saveMockShot(topBar, u"04d-topbar-home-discord-linked.png"_s);
    m_shots.saveMockShot(topBar, u"33b-topbar-idle.png"_s);
    saveWindow(u"33-home-idle-no-chip.png"_s);
}

void Tour::takeSettingsShots()
{
    m_window.showPage(PageKey::settings);
    setReady();
    // Grows the window from 760 to 1200 in height so that more of the page fits into the picture;
    // takeConsoleShots() sets it back.
    m_window.resize(tallSettingsSize);
    if (SettingsPage *settings = m_window.settingsPage(); settings && settings->memoryCard()) {
        // The maximum goes first, so that 512 is set as the minimum when the maximum is already
        // 4096.
        settings->memoryCard()->maximumSlider()->setValue(4096);
        settings->memoryCard()->minimumSlider()->setValue(512);
    }
    mockWait(1600);
    const QPixmap grab = ShotGrabs::grabWhole(m_window);
    m_shots.saveMockShot(grab, u"05-settings.png"_s);
    const QPixmap card = ShotGrabs::widgetCrop(m_window, grab, u"settingsGameVersionCard"_s);
    // The crop is null when there is no such card to cut out; the picture is then left out.
    if (!card.isNull())
        m_shots.saveMockShot(card, u"05b-settings-game-version-card.png"_s);
    m_shots.saveMockShot(ShotGrabs::topBarCrop(grab), u"05c-topbar-settings.png"_s);
}

void Tour::takeConsoleShots()
{
    m_window.resize(tourSize);
    m_window.showPage(PageKey::home);
    showPlayRunning(windowText("Libraries 62%"));
    // Drops what the console holds so far, so that the picture's log begins with the lines below.
    m_window.console().document()->clear();
    for (const QString &line :
         {u"Play pressed as %1"_s.arg(m_accountName), u"Resolving game version…"_s,
          u"Installing game files…"_s, u"Libraries 100%"_s, u"Checking Java…"_s})
        m_window.console().append(u"launcher"_s, line);
    // Comes after the launcher's lines, so the game's lines follow them as in a real start.
    replayMockLog();
    m_window.console().setStatus(windowText("Loading…"), warningColor);
    m_window.status().setStatus(windowText("Starting Minecraft…"), StatusKind::Working);
    m_window.status().setProgress(true, windowText("Starting Minecraft…"), 0, 0);
    m_window.console().showDrawer(true, false);
    // The first wait lets the drawer open and the lines be laid out, as followTail() needs the
    // final scroll range; the second lets the scrolled view be painted.
    mockWait(700);
    followTail(m_window.console().drawerPanel());
    mockWait(300);
    saveWindow(u"06-console-launching.png"_s);

    // The drawer and the progress display belong to the launching look and are put away before the
    // console page is pictured as running.
    m_window.console().showDrawer(false, false);
    m_window.status().setProgress(false, QString(), 0, 0);
    m_window.console().setStatus(windowText("Running"), successColor);
    m_window.status().setStatus(windowText("Game running"), StatusKind::Running);
    m_window.showPage(PageKey::console);
    mockWait(500);
    followTail(m_window.console().pagePanel());
    mockWait(300);
    saveWindow(u"07-console-page.png"_s);
}

// Adds the game's part of the log from the file the environment names. With no variable set or a
// file that cannot be opened, the console keeps just the launcher's lines.
void Tour::replayMockLog()
{
    QFile log(qEnvironmentVariable(EnvironmentVariables::mockLog));
    if (log.fileName().isEmpty() || !log.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QString &line : replayedGameLines(log, m_accountName))
        m_window.console().append(u"game"_s, line);
}

// Relies on the link announced in takeAccountShots() for the first popup, then withdraws it for
// the second. Discord stays unlinked for the rest of this tour.
void Tour::takeDiscordShots()
{
    m_window.showPage(PageKey::home);
    setReady();
    showPlayIdle();
    mockWait(400);
    TourPopups::saveDiscordPopup(m_window, m_shots, u"08-discord-popup-linked.png"_s, true);

    MockScene::announceDiscord(m_window, DiscordLinkStatus());
    setReady();
    mockWait(300);
    TourPopups::saveDiscordPopup(m_window, m_shots, u"08b-discord-popup-unlinked.png"_s, false);

    // Built from the account name alone, so the window's present state has no part in this
    // picture.
    m_shots.saveMockShot(TourPopups::statusChipSheet(m_accountName), u"09-status-chip-states.png"_s);
}

void Tour::takeUpdateShots()
{
    clearChip();
    m_window.showPage(PageKey::home);
    m_window.setUpdateAvailable(true);
    mockWait(300);
    saveWindow(u"12-home-update-pill.png"_s);

    m_window.showUpdateDialog();
    mockWait(300);
    saveWindow(u"13-update-dialog.png"_s);

    // The downloading look is made by switching the dialog's widgets by hand, so no download has
    // to run. A null dialog skips that, but the picture is still saved.
    UpdateDialog *dialog = m_window.updates().dialog();
    if (dialog) {
        dialog->progressLabel->setText(windowText("Downloading update…"));
        dialog->buttonRow->hide();
        dialog->progressArea->show();
    }
    mockWait(300);
    saveWindow(u"14-update-dialog-downloading.png"_s);
    if (dialog)
        dialog->hide();
    // Withdraws the offer so that the instance pictures do not show it.
    m_window.setUpdateAvailable(false);
}

void Tour::takeInstanceShots()
{
    clearChip();
    m_window.showPage(PageKey::home);
    // Picture 15 must start from the main instance, because pictures 16 and 17 show the change to
    // another one.
    m_window.selectInstance(Instances::mainId(), false);
    if (PlayButton *play = m_window.playButton())
        play->setRunning(false);
    mockWait(300);
    TourPopups::saveInstanceSwitcher(m_window, m_shots, u"15-instance-switcher-open.png"_s);

    // An unset or empty variable selects DevMod. The file name of picture 17 stays the same
    // whichever instance is chosen.
    const QString mockInstance = qEnvironmentVariable(EnvironmentVariables::mockInstance);
    m_window.selectInstance(mockInstance.isEmpty() ? mockInstanceDefault : mockInstance, false);
    mockWait(400);
    saveWindow(u"16-play-non-default-instance.png"_s);
    TourPopups::saveInstanceSwitcher(m_window, m_shots,
                                     u"17-instance-switcher-devmod-selected.png"_s);

    m_window.showPage(PageKey::newInstance);
    mockWait(500);
    saveWindow(u"18-create-page.png"_s);
}

} // namespace

namespace FirstTour {

int run(HomeWindow &window, const QString &outDir, const QString &skinPng)
{
    Tour tour(window, outDir);
    // Runs before the environment is looked at, because the roads that run alone use the same
    // prepared window.
    tour.prepare(skinPng);
    if (const std::optional<int> alone = runAloneRoad(window, outDir))
        return *alone;
    tour.takeShots();
    // takeInstanceShots() ends on another instance; the second tour is to start from the main one.
    window.selectInstance(Instances::mainId(), false);
    // Runs even when a picture of the first tour was not saved; both results then count towards
    // the return value.
    const int second = window.runSecondTour(outDir);
    return tour.allSaved() && second == 0 ? 0 : tourFailed;
}

} // namespace FirstTour
