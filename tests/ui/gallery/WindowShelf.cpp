// Gallery pictures of the main window at its smallest size and of its dialogs.
#include "Gallery.h"

#include "WindowFixture.h"
#include "content/ContentFolders.h"
#include "content/ContentServices.h"
#include "platform/Platform.h"
#include "ui/logic/RunningGame.h"
#include "ui/widgets/PlayButton.h"
#include "ui/window/ChoiceDialog.h"
#include "ui/window/GameClosedDialog.h"
#include "ui/window/GamesController.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/StatusController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The window at 960 x 640 on a page, signed out or signed in with a long name beside a second
// account.
QImage minimumSizeWindow(const QString &page, bool signedIn)
{
    WindowFixture fixture;
    HomeWindow window;
    if (signedIn) {
        signInAs(window, {{u"0123456789abcdef0123456789abcdef"_s, u"Wilhelmina_Storm"_s, {}, {}, {}},
                          {u"fedcba9876543210fedcba9876543210"_s, u"Brook"_s, {}, {}, {}}});
    }
    window.showPage(page);
    return shotOfShownWindow(window, QSize(960, 640));
}

// The accounts page with a single account, whose card is as compact as one of a list.
QImage oneAccount(const QSize &size)
{
    WindowFixture fixture;
    HomeWindow window;
    signInAs(window, {{u"0123456789abcdef0123456789abcdef"_s, u"Alex"_s, {}, {}, {}}});
    window.showPage(PageKey::accounts);
    return shotOfShownWindow(window, size);
}

// The window at its opening size with the update pill up and a download on the task bar.
QImage updateAndProgress()
{
    WindowFixture fixture;
    HomeWindow window;
    window.setUpdateAvailable(true);
    window.status().setProgress(true, u"Libraries 48/120"_s, 48, 120);
    return shotOfShownWindow(window, QSize(1180, 740));
}

// The window at 960 x 640 while a Microsoft sign-in waits: the page buttons disabled, the mouse
// resting on Library.
QImage signingIn()
{
    WindowFixture fixture;
    HomeWindow window;
    // As the busy state leaves them.
    for (QAbstractButton *button : window.navButtons())
        button->setEnabled(false);
    if (shotOfShownWindow(window, QSize(960, 640)).isNull())
        return QImage();
    QWidget *library = window.navButtons().value(PageKey::library);
    QEnterEvent enter(QPointF(24, 24), QPointF(24, 24), library->mapToGlobal(QPointF(24, 24)));
    QCoreApplication::sendEvent(library, &enter);
    QTest::qWait(250); // the hover would ease in meanwhile
    return shotOfShownWindow(window, QSize(960, 640));
}

// The accounts page at 960 x 640 while a Microsoft sign-in waits for the browser and a second
// "Add account" has just been refused: "Add account" disabled, the wait's words in the status
// and the refusal as a toast.
QImage secondSignInRefused()
{
    WindowFixture fixture;
    fixture.environment.unset("HALVORAN_MSA_CLIENT_ID");
    HomeWindow window;
    signInAs(window, {{u"0123456789abcdef0123456789abcdef"_s, u"Wilhelmina_Storm"_s, {}, {}, {}}});
    window.showPage(PageKey::accounts);
    Platform::setOpenUrlHook([](const QUrl &) { return true; });
    window.onSignIn();
    Platform::setOpenUrlHook({});
    // The toast is placed in the window as it is shown.
    if (shotOfShownWindow(window, QSize(960, 640)).isNull())
        return QImage();
    window.onSignIn();
    return shotOfShownWindow(window, QSize(960, 640));
}

// The window at its opening size on a page with keyboard focus on a control, as Tab leaves it.
QImage keyboardFocusOn(const QString &page, const std::function<QWidget *(HomeWindow &)> &find)
{
    WindowFixture fixture;
    HomeWindow window;
    window.showPage(page);
    window.resize(1180, 740);
    window.show();
    return shotOfKeyboardFocus(window, QSize(1180, 740), find(window));
}

// The first shown child of the window of type T, with the object name when one is given.
template<typename T>
QWidget *firstShown(HomeWindow &window, const QString &objectName = QString())
{
    for (T *child : window.findChildren<T *>()) {
        if (child->isVisible() && (objectName.isEmpty() || child->objectName() == objectName))
            return child;
    }
    return nullptr;
}

QImage crashDialog()
{
    QWidget owner;
    GameClosedReport report;
    report.exitCode = -1;
    for (int i = 0; i < 40; ++i)
        report.tail.append(u"[23:41:%1] [Render thread/ERROR]: Failed to load chunk section at %2 64 %3: "
                           u"java.io.IOException: the region file was cut short"_s
                               .arg(i, 2, 10, QChar(u'0')).arg(i * 16).arg(-i * 16));
    report.tail.append(u"---- Minecraft Crash Report ----"_s);
    report.crashReport = u"/tmp/crash-reports/crash-2026-12-15.txt"_s;
    QDialog *dialog = makeGameClosedDialog(&owner, report);
    dialog->show();
    if (!QTest::qWaitForWindowExposed(dialog))
        return QImage();
    return renderedAtRatio(*dialog);
}

QImage removeAccountDialog()
{
    const std::unique_ptr<QMessageBox> box(makeQuestionBox(
        nullptr, u"Remove account?"_s, u"Remove Alexandra from Halvoran? You can sign in again any time."_s));
    box->show();
    if (!QTest::qWaitForWindowExposed(box.get()))
        return QImage();
    return renderedAtRatio(*box);
}

// The question closing the window asks while a game runs, over the smallest window: each button
// as wide as its text, the default one's in its bold font.
QImage closeQuestion()
{
    WindowFixture fixture;
    HomeWindow window;
    auto run = std::make_unique<RunningGame>();
    run->instanceId = window.selectedInstance().id;
    run->alive = true;
    window.games().add(std::move(run));
    if (shotOfShownWindow(window, QSize(960, 640)).isNull())
        return QImage();
    QImage shot;
    // The question waits for an answer in a loop of its own; the picture is taken from there.
    QTimer::singleShot(0, &window, [&shot] {
        QDialog *question = nullptr;
        if (!QTest::qWaitFor([&question] {
                question = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                return question && question->isVisible();
            }))
            return;
        if (QTest::qWaitForWindowExposed(question))
            shot = renderedAtRatio(*question);
        question->reject();
    });
    window.games().confirmWindowClose(&window);
    return shot;
}

// A toast naming a project whose name runs 300 characters without a blank.
QImage longToast()
{
    WindowFixture fixture;
    HomeWindow window;
    if (shotOfShownWindow(window, QSize(960, 640)).isNull())
        return QImage();
    window.status().showToast(u"Installed "_s + u"Terralith"_s.repeated(33)
                              + u"Plus into Survival"_s);
    return shotOfShownWindow(window, QSize(960, 640));
}

// The smallest window, signed out, closed while a file moves into the trash: the close's words
// in the status chip beside the whole sign-in button, and the toast offering to stop.
QImage closingDuringRemoval()
{
    WindowFixture fixture;
    HomeWindow window;
    const QString gameDir = contentGameFolder(window.selectedInstance());
    const QString jar = gameDir + u"/mods/huge-world-pregen-9.9.9.jar"_s;
    window.content().trash.enter(jar, gameDir);
    if (shotOfShownWindow(window, QSize(960, 640)).isNull())
        return QImage();
    window.close();
    const QImage shot = shotOfShownWindow(window, QSize(960, 640));
    window.content().trash.leave(jar);
    return shot;
}

const GalleryShelf shelf({
    {u"min-size-home-signed-out"_s, [] { return minimumSizeWindow(PageKey::home, false); }},
    {u"min-size-home-signed-in"_s, [] { return minimumSizeWindow(PageKey::home, true); }},
    {u"min-size-accounts-signed-out"_s, [] { return minimumSizeWindow(PageKey::accounts, false); }},
    {u"min-size-accounts-signed-in"_s, [] { return minimumSizeWindow(PageKey::accounts, true); }},
    {u"accounts-one-account"_s, [] { return oneAccount(QSize(1180, 740)); }},
    {u"accounts-one-account-960"_s, [] { return oneAccount(QSize(960, 640)); }},
    {u"window-update-pill-and-task-bar"_s, [] { return updateAndProgress(); }},
    {u"focus-ring-play"_s,
     [] { return keyboardFocusOn(PageKey::home, [](HomeWindow &window) -> QWidget * { return window.playButton(); }); }},
    {u"focus-ring-rail"_s, [] {
         return keyboardFocusOn(PageKey::home, [](HomeWindow &window) {
             return firstShown<QPushButton>(window, u"halvoranNav"_s);
         });
     }},
    {u"focus-ring-top-bar-icon"_s, [] {
         return keyboardFocusOn(PageKey::home, [](HomeWindow &window) {
             return firstShown<QToolButton>(window, u"halvoranIconBtn"_s);
         });
     }},
    {u"focus-ring-secondary-button"_s, [] {
         return keyboardFocusOn(PageKey::home, [](HomeWindow &window) {
             return firstShown<QPushButton>(window, u"halvoranSecondary"_s);
         });
     }},
    {u"focus-ring-settings-slider"_s, [] {
         return keyboardFocusOn(PageKey::settings,
                                [](HomeWindow &window) { return firstShown<QSlider>(window); });
     }},
    {u"crash-dialog-long-lines"_s, [] { return crashDialog(); }},
    {u"remove-account-dialog-question"_s, [] { return removeAccountDialog(); }},
    {u"close-question-keep-playing"_s, closeQuestion},
    {u"toast-long-name"_s, longToast},
    {u"window-closing-during-removal"_s, closingDuringRemoval},
    {u"window-signing-in-page-buttons-disabled"_s, signingIn},
    {u"window-accounts-second-sign-in-refused"_s, secondSignInRefused},
});

} // namespace
