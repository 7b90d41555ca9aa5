/*
 * Walks the window through a fixed series of pages and dialogs and saves a picture at each stop.
 * Environment variables choose the instance, the waits and the optional searches and installs, and
 * one of them cuts the tour down to a single browse picture. The steps share the window's state
 * and the id of the mock instance, so each relies on what the earlier ones left selected or open.
 * Between steps the tour waits with the event loop running, so widgets may change or vanish during
 * a wait. Installs go through one helper that reports why an install did not succeed.
 */
#include "selftest/SecondTour.h"

#include "core/EnvironmentVariables.h"
#include "core/InstanceCopyIn.h"
#include "core/Instances.h"
#include "selftest/EventLoopWait.h"
#include "selftest/RailCloseUp.h"
#include "selftest/ShotGrabs.h"
#include "selftest/ShotRun.h"
#include "ui/logic/WindowText.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/RailInstance.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/NewInstancePage.h"

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int tourFailed = 7;
constexpr int defaultNetworkWaitMs = 6000;
const QString mockInstanceDefault = u"DevMod"_s;
const QPoint hoverPoint(20, 20);
constexpr int copyLimitMs = 300000;
// Dialog close-ups keep clear of the window's top edge.
constexpr int dialogTopMargin = 10;

// The content kinds of the instance page.
enum ContentKind { Mods = 0, ResourcePacks = 1, DataPacks = 3 };
// The browse page's kind tabs.
enum BrowseTab { ModpacksTab = 0, ModsTab = 1, ResourcePacksTab = 2, DataPacksTab = 3, ShadersTab = 4 };
// The options dialog's tabs.
constexpr int platformTab = 1;
constexpr int lastOptionsTab = 6;
// How long an install pressed for a shot may take, a modpack's instance the longest.
constexpr int installLimitMs = 120000;

// The first push button below list, in child order, that reads text.
QPushButton *firstButtonReading(const QWidget *list, const QString &text)
{
    for (QPushButton *button : list->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

class Tour
{
public:
    // The picture prefix and the network wait are read once here, so changing those variables
    // later does not affect a tour under way.
    Tour(HomeWindow &window, const QString &outDir)
        : m_window(window)
        , m_shots(outDir, qEnvironmentVariable(EnvironmentVariables::mockPrefix))
        , m_networkMs(SecondTour::networkWaitMs(qEnvironmentVariable(EnvironmentVariables::mockNetMs)))
    {
    }

    void resetWindowState();
    int runInstalledOnly();
    int runMainSeries();

private:
    void prepareMockInstance();
    void stageStartingGame();
    void takeRailShots();
    void takeInstancePageShots();
    void showInstancePage(const QString &id, int contentKind);
    void takeOptionsShots();
    void saveOptionsDialog(int tab, const QString &name, bool changeVersion);
    void takeNewInstanceShots();
    void takeBrowseShots();
    void takeInstallShots();
    void takeInstallShot(QPushButton *button, const QString &name, const QString &kind,
                         const QString &searchText);
    // Puts the browse page on tab at once and searches there, for text when it is not null.
    void searchBrowse(int tab, const QString &text);
    void saveWindow(const QString &name)
    {
        m_shots.saveMockShot(ShotGrabs::grabWhole(m_window), name);
    }

    HomeWindow &m_window;
    ShotRun m_shots;
    const int m_networkMs;
    QString m_mockId;
    // Set by stageStartingGame() and used by takeRailShots(). Waits lie in between, so it is
    // guarded: if the button is deleted it reads null, and the close-up then shows the strip
    // alone.
    QPointer<RailInstance> m_hovered;
};

// Clears the status line, the update notice and the running look, so that leftovers from startup
// do not show in the pictures.
void Tour::resetWindowState()
{
    m_window.status().setStatus(QString());
    m_window.setUpdateAvailable(false);
    if (PlayButton *play = m_window.playButton())
        play->setRunning(false);
}

// The short tour of one picture. An empty instance variable falls back to the main instance, and
// the result is 0 or 1, unlike the main series with its own failure code.
int Tour::runInstalledOnly()
{
    QString id = qEnvironmentVariable(EnvironmentVariables::mockInstance);
    if (id.isEmpty())
        id = Instances::mainId();
    m_window.selectInstance(id, false);
    m_window.openBrowse(ModsTab, id);
    if (const QString search = qEnvironmentVariable(EnvironmentVariables::mockSearch);
        !search.isEmpty())
        searchBrowse(ModsTab, search);
    // Opening the page and searching both need the network, hence the extra time: with the default
    // wait this is 6000 + 2500 = 8500 ms.
    mockWait(m_networkMs + 2500);
    return m_shots.saveMockShot(ShotGrabs::grabWhole(m_window),
                                u"01-browse-installed-beside-install.png"_s)
               ? 0
               : 1;
}

int Tour::runMainSeries()
{
    // Comes before the rail is rebuilt because it may replace m_mockId with the id of a fresh
    // copy, which the rail must list for the hover step to find its button.
    prepareMockInstance();
    m_window.rail().rebuild(Instances::list(), -1);
    m_window.selectInstance(Instances::mainId(), false);
    m_window.showPage(PageKey::home);
    stageStartingGame();
    takeRailShots();
    takeInstancePageShots();
    takeOptionsShots();
    takeNewInstanceShots();
    takeBrowseShots();
    takeInstallShots();
    m_window.selectInstance(Instances::mainId(), false);
    m_window.showPage(PageKey::home);
    // A picture that fails does not stop the series; the verdict is given once, after all steps
    // have run.
    return m_shots.allSaved() ? 0 : tourFailed;
}

void Tour::prepareMockInstance()
{
    const QString wanted = qEnvironmentVariable(EnvironmentVariables::mockInstance);
    m_mockId = wanted.isEmpty() ? mockInstanceDefault : wanted;
    Instances::Info found;
    // Only an instance that is found and still pending is copied. In the other cases the wanted id
    // is used as it stands, even when no such instance was found.
    if (!Instances::find(m_mockId, &found) || !found.pending)
        return;
    // Off the GUI thread: an instance with many worlds takes a while to copy.
    std::optional<bool> copied;
    QString error;
    QObject context;
    // The callback writes to locals of this function, so it must not run after the return. The
    // context object is declared after them and is therefore destroyed first, also when the wait
    // below runs out.
    Instances::copyInBackground(found, &context,
                                [&](bool ok, const Instances::Info &copy, const QString &why) {
                                    copied = ok;
                                    if (ok)
                                        m_mockId = copy.id;
                                    error = why;
                                });
    if (!waitUntil([&] { return copied.has_value(); }, copyLimitMs))
        error = u"the copy did not end within %1 s"_s.arg(copyLimitMs / 1000);
    // An empty result, left by a timeout, and a reported failure both end here. The tour only
    // warns and goes on with the id it had.
    if (!copied.value_or(false))
        qWarning("MOCK copy %s failed: %s", qPrintable(m_mockId), qPrintable(error));
}

// Gives the window the look of a running game by setting the play state, the button and the status
// line directly. takeRailShots() takes this back after its pictures, so the two must stay paired
// and in this order.
void Tour::stageStartingGame()
{
    m_window.play().stageLaunch(true);
    m_window.rail().syncSelection();
    if (PlayButton *play = m_window.playButton()) {
        play->setRunning(true);
        play->subtitle.clear();
        play->update();
    }
    m_window.status().setStatus(windowText("Game running"), StatusKind::Running);
    mockWait(500);
    for (RailInstance *button : m_window.rail().buttons()) {
        if (button->instanceId != m_mockId)
            continue;
        m_hovered = button;
        const QPointF local(hoverPoint);
        // An enter event is sent by hand so that the button takes its hover look without the real
        // mouse pointer being moved there.
        QEnterEvent enter(local, local, button->mapToGlobal(local));
        QApplication::sendEvent(button, &enter);
        break;
    }
    mockWait(400);
}

void Tour::takeRailShots()
{
    saveWindow(u"19-sidebar-instances.png"_s);
    m_shots.saveMockShot(railTooltipCloseUp(m_window, m_hovered.data()),
                         u"19b-sidebar-closeup-hover-tooltip.png"_s);
    if (m_hovered) {
        // Ends the hover that was staged with the enter event, which no real mouse movement would
        // do.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(m_hovered.data(), &leave);
    }
    m_window.play().stageLaunch(false);
    m_window.rail().syncSelection();
    if (PlayButton *play = m_window.playButton())
        play->setRunning(false);
    m_window.status().setStatus(QString());
}

// Selects the instance and its content kind before the page is shown, then rebuilds the page so
// that it reflects both even if it was already open.
void Tour::showInstancePage(const QString &id, int contentKind)
{
    m_window.selectInstance(id, false);
    m_window.setContentKind(contentKind);
    m_window.showPage(PageKey::instance);
    m_window.instancePage()->rebuild();
}

void Tour::takeInstancePageShots()
{
    showInstancePage(Instances::mainId(), Mods);
    mockWait(m_networkMs);
    saveWindow(u"20-instance-page-halvoran.png"_s);

    struct KindShot {
        int kind;
        int networkWaitMs;
        int settleMs;
        QString name;
    };
    const QList<KindShot> kinds = {
        {Mods, m_networkMs, 800, u"21-instance-page-devmod-mods.png"_s},
        {ResourcePacks, m_networkMs, 600, u"22-instance-page-devmod-resourcepacks.png"_s},
        {DataPacks, m_networkMs / 2, 400, u"22b-instance-page-devmod-datapacks.png"_s},
    };
    // Each kind waits for the network, reloads the tab and lets it settle before the grab. With
    // the default of 6000 ms the data packs wait 3000 ms and then 400 ms.
    for (const KindShot &shot : kinds) {
        showInstancePage(m_mockId, shot.kind);
        mockWait(shot.networkWaitMs);
        m_window.reloadContentTab();
        mockWait(shot.settleMs);
        saveWindow(shot.name);
    }
    m_window.setContentKind(Mods);
}

// Opens the options on one tab, saves each visible dialog of the window under name and closes it.
// It relies on showInstanceSettings() returning while the dialog is still open.
void Tour::saveOptionsDialog(int tab, const QString &name, bool changeVersion)
{
    // The tab is handed over through the environment, so it has to be set before the dialog opens.
    qputenv(EnvironmentVariables::optionsTab, QByteArray::number(tab));
    m_window.showInstanceSettings();
    mockWait(900);
    const QList<QDialog *> dialogs = m_window.findChildren<QDialog *>();
    for (const QPointer<QDialog> dialog : dialogs) {
        if (!dialog || !dialog->isVisible())
            continue;
        if (changeVersion) {
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                // The caption is compared in the window's own language, and a disabled button is
                // left alone, so a locked platform tab is pictured as it is.
                if (button->isEnabled() && button->text() == windowText("Change version"))
                    button->click();
            }
            mockWait(m_networkMs + 1500);
        }
        // The waits run the event loop, in which the dialog may be closed and deleted. The guarded
        // pointer then reads null, so it is tested again after each wait before use.
        if (!dialog)
            continue;
        dialog->adjustSize();
        mockWait(200);
        if (!dialog)
            continue;
        // Centred, but never above the margin: in a window of 1200 by 760 a dialog of 560 by 800
        // gets x = 320 and y = 10, since (760 - 800) / 2 = -20 is below 10.
        const QPoint at((m_window.width() - dialog->width()) / 2,
                        std::max((m_window.height() - dialog->height()) / 2, dialogTopMargin));
        m_shots.saveMockShot(ShotGrabs::grabForShot(&m_window, dialog, at), name);
        dialog->reject();
    }
    mockWait(200);
}

// The first eight pictures show the mock instance because takeInstancePageShots() left it
// selected; moving this step elsewhere in the series would change whose options they show.
void Tour::takeOptionsShots()
{
    const QStringList names = {u"23a-options-general.png"_s,    u"23b-options-platform.png"_s,
                               u"23c-options-startup.png"_s,    u"23d-options-network.png"_s,
                               u"23e-options-properties.png"_s, u"23f-options-preferences.png"_s,
                               u"23g-options-info.png"_s};
    // The tab number is also the index into names, so the list needs lastOptionsTab + 1 entries in
    // tab order; at() does not allow a shorter one.
    for (int tab = 0; tab <= lastOptionsTab; ++tab)
        saveOptionsDialog(tab, names.at(tab), false);
    saveOptionsDialog(platformTab, u"23h-options-platform-change-version.png"_s, true);

    // From here on the options belong to the main instance, for the locked platform tab and its
    // loader picker.
    showInstancePage(Instances::mainId(), Mods);
    mockWait(600);
    saveOptionsDialog(platformTab, u"23i-options-platform-halvoran-locked.png"_s, false);
    saveOptionsDialog(platformTab, u"23j-options-platform-halvoran-loader-picker.png"_s, true);
}

void Tour::takeNewInstanceShots()
{
    m_window.selectInstance(m_mockId, false);
    // The options shots left this variable set; removing it keeps it from steering dialogs opened
    // later.
    qunsetenv(EnvironmentVariables::optionsTab);
    m_window.showPage(PageKey::newInstance);
    m_window.newInstancePage()->showStep(0);
    mockWait(500);
    saveWindow(u"24-new-instance-library.png"_s);

    NewInstancePage *page = m_window.newInstancePage();
    if (page)
        page->pickFresh(u"fabric"_s);
    // The version list is read only after this wait, so that it has time to fill once the loader
    // is picked.
    mockWait(m_networkMs);
    if (page) {
        QListWidget *versions = page->versionList();
        // If the wanted version is not in the list, no row is chosen here and the list keeps its
        // current one.
        for (int row = 0; row < versions->count(); ++row) {
            if (versions->item(row)->text() == u"1.21.4"_s)
                versions->setCurrentRow(row);
        }
    }
    mockWait(200);
    saveWindow(u"25-new-instance-version.png"_s);

    if (page) {
        page->nameEdit()->clear();
        page->showStep(2);
        // Set after the step is shown, so it replaces any name the step may have filled in.
        page->nameEdit()->setText(windowText("Survival 1.21.4"));
        page->chooseIcon(u"diamond"_s);
    }
    mockWait(300);
    saveWindow(u"26-new-instance-name-icon.png"_s);

    // Completes the wizard with the loader, version, name and icon chosen above. The mock instance
    // is selected again by the next step, so what gets selected here does not matter to it.
    m_window.newInstancePage()->finish();
    mockWait(900);
    saveWindow(u"27-new-instance-created.png"_s);
}

void Tour::searchBrowse(int tab, const QString &text)
{
    BrowsePage *browse = m_window.browsePage();
    browse->aim(tab, QString());
    m_window.browsePage()->refreshTarget();
    // Null and empty differ here: takeBrowseShots() passes a null text, which leaves the field
    // alone, while an empty text that is not null would clear it.
    if (!text.isNull()) {
        // Typing would start the page's own delayed search as well.
        const QSignalBlocker blocker(browse->queryField());
        browse->queryField()->setText(text);
    }
    m_window.browsePage()->search(false);
}

void Tour::takeBrowseShots()
{
    m_window.selectInstance(m_mockId, false);
    m_window.openBrowse(ModsTab, m_mockId);
    mockWait(m_networkMs + 2000);
    saveWindow(u"28-browse-mods-from-add-mods.png"_s);

    const QList<std::pair<int, QString>> tabs = {
        {ResourcePacksTab, u"30-browse-resourcepacks.png"_s},
        {DataPacksTab, u"31-browse-datapacks.png"_s},
        {ShadersTab, u"32-browse-shaders.png"_s},
    };
    // These tabs are searched without setting a text, and each gets the network wait plus 1500 ms,
    // which is 7500 ms by default.
    for (const auto &[tab, name] : tabs) {
        searchBrowse(tab, QString());
        mockWait(m_networkMs + 1500);
        saveWindow(name);
    }
}

void Tour::takeInstallShots()
{
    // A missing button skips its shot without a line: the search found nothing to install.
    if (const QString install = qEnvironmentVariable(EnvironmentVariables::mockInstall);
        !install.isEmpty()) {
        searchBrowse(ResourcePacksTab, install);
        mockWait(m_networkMs);
        // The whole caption has to match, so an entry whose button reads anything else is passed
        // over in favour of the next one.
        if (QPushButton *button =
                firstButtonReading(m_window.browsePage()->listWidget(), QObject::tr("Install")))
            takeInstallShot(button, u"33-browse-installed.png"_s, u"project"_s, install);
    }
    if (const QString modpack = qEnvironmentVariable(EnvironmentVariables::mockModpack);
        !modpack.isEmpty()) {
        searchBrowse(ModpacksTab, modpack);
        mockWait(m_networkMs);
        if (QPushButton *button = firstButtonReading(m_window.browsePage()->listWidget(),
                                                     QObject::tr("Create instance")))
            takeInstallShot(button, u"34-modpack-instance-created.png"_s, u"modpack"_s, modpack);
    }
}

void Tour::takeInstallShot(QPushButton *button, const QString &name, const QString &kind,
                           const QString &searchText)
{
    // Returns only once the install has ended or been given up, so the picture is not taken
    // halfway through. On a failure the shot is reported as failed and no grab is made.
    const QString failure = SecondTour::pressAndAwaitInstall(m_window, button, installLimitMs);
    if (!failure.isEmpty()) {
        qWarning("MOCK %s %s failed: %s", qPrintable(kind), qPrintable(searchText),
                 qPrintable(failure));
        m_shots.failMockShot(name);
        return;
    }
    mockWait(m_networkMs);
    saveWindow(name);
}

} // namespace

namespace SecondTour {

// Accepts whole numbers from 1 up: "250" gives 250, while "0", "-5", "abc" and an empty value all
// give the default of 6000.
int networkWaitMs(const QString &value)
{
    bool ok = false;
    const int ms = value.toInt(&ok);
    return ok && ms >= 1 ? ms : defaultNetworkWaitMs;
}

// Returns an empty string when the install succeeded, else the reason in words. It blocks its
// caller for up to limitMs while the event loop keeps running.
QString pressAndAwaitInstall(HomeWindow &window, QPushButton *button, int limitMs)
{
    // The end of another install would read as this one's.
    if (window.installer().isBusy())
        return u"another install was still running"_s;
    std::optional<std::pair<bool, QString>> end;
    // Ties the connection to this call: destroyed before end, it disconnects the lambda, so an
    // install that finishes after a timeout does not write to a dead variable.
    const QObject context;
    QObject::connect(&window.installer(), &ContentInstaller::installEnded, &context,
                     [&end](bool done, const QString &message) { end.emplace(done, message); });
    // The caption is copied before the click, since the click may rebuild the list and delete the
    // button, which is not touched again afterwards.
    const QString pressed = button->text();
    button->click();
    // An install can end within the click itself. Then the installer is idle but end is set, so
    // only both signs missing together mean that nothing was started.
    if (!end && !window.installer().isBusy())
        return u"pressing \"%1\" started no install"_s.arg(pressed);
    waitUntil([&] { return end.has_value() || !window.isVisible(); }, limitMs);
    // Looked at before the window's visibility, so an install that did end keeps its own result
    // even if the window was closed in the same moment.
    if (end) {
        const auto &[done, message] = *end;
        if (done)
            return {};
        // An end without success and without a message is taken as a cancelled install.
        return message.isEmpty() ? u"the install was called off"_s : message;
    }
    if (!window.isVisible())
        return u"the window was closed while the install ran"_s;
    return u"the install did not end within %1 s"_s.arg(limitMs / 1000);
}

// Resets the window before either kind of tour. Returns 0 on success, 1 when the short tour's
// picture fails and 7 when the main series has a failed one.
int run(HomeWindow &window, const QString &outDir)
{
    Tour tour(window, outDir);
    tour.resetWindowState();
    if (qEnvironmentVariableIsSet(EnvironmentVariables::mockInstalledOnly))
        return tour.runInstalledOnly();
    return tour.runMainSeries();
}

} // namespace SecondTour
