#include "WidgetLookup.h"
#include "WindowFixture.h"
#include "core/Accounts.h"
#include "core/InstanceCreation.h"
#include "core/Instances.h"
#include "mods/HalvoranModSync.h"
#include "ui/widgets/ConsolePanel.h"
#include "ui/widgets/ConsoleView.h"
#include "ui/widgets/NewsCard.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/AccountsPage.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/pages/HomePage.h"
#include "ui/window/pages/InstancePage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

class HomeWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void opensAtItsSizeAndKeepsItsMinimum();
    void showPageSwitchesAndChecks_data();
    void showPageSwitchesAndChecks();
    void startUpEndsWithTheReadyLine();
    void homePageShowsTheNewsPicture();
    void homeSectionsShareOneLeftEdge_data();
    void homeSectionsShareOneLeftEdge();
    void consoleCopyFillsTheClipboardAndSaysSo();
    void consoleBuiltLaterShowsWhatCameBefore();
    void accountsPageBuiltLaterShowsTheSkinShown();
    void consoleIsBoundedAndRedacted();
    void everyToastStaysItsFullTime();
    void toastHidesNetworkWording();
    void longTextsStayInsideTheToast_data();
    void longTextsStayInsideTheToast();
    void outsideTextShowsAsPlainText_data();
    void outsideTextShowsAsPlainText();
    void statusChipShowsClassifiedTexts_data();
    void statusChipShowsClassifiedTexts();
    void inactiveProgressClearsOnlyAWorkingStatus();
    void startUpCheckRetriesStayOffTheChip();
    void progressStepsReachTheConsoleOnce();
    void progressBarTakesTheThemesLook_data();
    void progressBarTakesTheThemesLook();
    void focusedButtonsDrawNoFocusBox();
    void pagesBuiltTwiceInOnePassOpenNoWindows_data();
    void pagesBuiltTwiceInOnePassOpenNoWindows();
    void nothingOutlivesWhatItReads();
};

namespace {

// The shown top-level widgets other than window, each by its class and the texts it shows.
QStringList strayWindows(const QWidget &window)
{
    QStringList strays;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget == &window || !widget->isVisible())
            continue;
        QStringList texts = labelTexts(*widget);
        if (const auto *label = qobject_cast<QLabel *>(widget))
            texts.prepend(label->text());
        strays.append(u"%1 %2"_s.arg(QString::fromLatin1(widget->metaObject()->className()),
                                     texts.join(u" / "_s)));
    }
    return strays;
}

} // namespace

void HomeWindowTest::opensAtItsSizeAndKeepsItsMinimum()
{
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    QCOMPARE(window.size(), QSize(1180, 740));
    QCOMPARE(window.minimumSize(), QSize(960, 640));
    window.resize(500, 300);
    QCOMPARE(window.size(), QSize(960, 640));
}

void HomeWindowTest::showPageSwitchesAndChecks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("shownKey");
    QTest::addColumn<QString>("checkedKey"); // empty: no page button checked
    const QString home = PageKey::home;
    QTest::newRow("home") << home << home << home;
    QTest::newRow("the instance page has no button")
        << QString(PageKey::instance) << QString(PageKey::instance) << QString();
    for (const QString key : {PageKey::browse, PageKey::newInstance, PageKey::settings,
                              PageKey::accounts, PageKey::console, PageKey::library})
        QTest::newRow(qPrintable(key)) << key << key << key;
    QTest::newRow("unknown shows home, nothing checked") << u"nowhere"_s << home << QString();
    QTest::newRow("keys are case-sensitive") << u"Console"_s << home << QString();
}

void HomeWindowTest::showPageSwitchesAndChecks()
{
    QFETCH(QString, page);
    QFETCH(QString, shownKey);
    QFETCH(QString, checkedKey);
    WindowFixture fixture;
    HomeWindow window;
    window.showPage(PageKey::console);
    window.showPage(page);
    QCOMPARE(window.pages().currentKey(), shownKey);
    QVERIFY(window.pages().isShowing(shownKey));
    // Pages wait as empty stand-ins until first shown; catches one shown still empty.
    QVERIFY(window.pageStack()->currentWidget()->layout());
    QCOMPARE(window.navButtons().size(), 7);
    for (auto it = window.navButtons().cbegin(); it != window.navButtons().cend(); ++it)
        QCOMPARE(it.value()->isChecked(), it.key() == checkedKey);
}

void HomeWindowTest::startUpEndsWithTheReadyLine()
{
    WindowFixture fixture;
    HomeWindow window;
    const QStringList lines = consoleLines(window.console().document());
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.constLast().endsWith(
                 u"LAUNCHER  Halvoran Launcher %1 (build 323) ready"_s.arg(
                     QCoreApplication::applicationVersion())),
             qPrintable(lines.constLast()));
    QCOMPARE(window.pages().currentKey(), PageKey::home);
}

// The picture is decoded off the GUI thread while the window is built; catches a decode that
// fails there and silently leaves the card without its picture.
void HomeWindowTest::homePageShowsTheNewsPicture()
{
    WindowFixture fixture;
    HomeWindow window;
    // The card has no meta-object of its own, so it is told apart by its C++ type.
    const QList<QWidget *> homeWidgets = window.pageStack()->widget(0)->findChildren<QWidget *>();
    QVERIFY(std::any_of(homeWidgets.cbegin(), homeWidgets.cend(),
                        [](QWidget *widget) { return dynamic_cast<NewsCard *>(widget); }));
}

void HomeWindowTest::homeSectionsShareOneLeftEdge_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("default size") << QSize(1180, 740);
    QTest::newRow("minimum size") << QSize(960, 640);
}

// Catches a home section whose heading or picture stands out of line with the hero and
// "Your instances".
void HomeWindowTest::homeSectionsShareOneLeftEdge()
{
    QFETCH(QSize, size);
    WindowFixture fixture;
    HomeWindow window;
    window.resize(size);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QWidget *home = window.pageStack()->widget(0);
    const auto left = [home](const QWidget *widget) {
        return widget->mapTo(home, QPoint(0, 0)).x();
    };
    const QList<QLabel *> titles = home->findChildren<QLabel *>(u"halvoranSectionTitle"_s);
    QCOMPARE(titles.size(), 2);
    const QList<QWidget *> homeWidgets = home->findChildren<QWidget *>();
    const auto news = std::find_if(homeWidgets.cbegin(), homeWidgets.cend(),
                                   [](QWidget *widget) { return dynamic_cast<NewsCard *>(widget); });
    QVERIFY(news != homeWidgets.cend());
    const int edge = left(window.homePage()->skinView()->parentWidget());
    QCOMPARE(left(titles.at(0)), edge);
    QCOMPARE(left(titles.at(1)), edge);
    QCOMPARE(left(*news), edge);
}

void HomeWindowTest::consoleCopyFillsTheClipboardAndSaysSo()
{
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    window.console().append(u"launcher"_s, u"something to copy"_s);
    window.showPage(PageKey::console);
    window.console().pagePanel()->onCopy();
    QCOMPARE(QGuiApplication::clipboard()->text(), window.console().document()->toPlainText());
    QVERIFY(QGuiApplication::clipboard()->text().contains("something to copy"_L1));
    QVERIFY(window.status().toast()->isVisible());
    QCOMPARE(window.status().toast()->text(), u"Console copied"_s);
}

// The console page and drawer are built when first shown; catches one that misses the lines,
// the status or the actions that came before it, or a drawer put in the wrong place.
void HomeWindowTest::consoleBuiltLaterShowsWhatCameBefore()
{
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    window.console().append(u"launcher"_s, u"said before the console was built"_s);
    window.console().setStatus(u"Running"_s, QColor(0x4a, 0xde, 0x80));

    QVERIFY(!window.console().pagePanel());
    window.showPage(PageKey::console);
    ConsolePanel *pagePanel = window.console().pagePanel();
    QVERIFY(pagePanel);
    QVERIFY(window.pageStack()->currentWidget()->isAncestorOf(pagePanel));
    QVERIFY(pagePanel->isVisible());
    QCOMPARE(pagePanel->view->document(), window.console().document());
    QVERIFY(pagePanel->view->document()->toPlainText().contains(
        "said before the console was built"_L1));
    // Written before any view existed, each line still takes its row (the view scrolls to it).
    QCOMPARE(window.console().document()->documentLayout()->documentSize().height(),
             qreal(window.console().document()->blockCount()));
    QCOMPARE(pagePanel->stateChip->text(), u"Running"_s);
    QVERIFY(pagePanel->onCopy);
    QCOMPARE(window.pageStack()->count(), 8);

    window.console().setStatus(u"Closed"_s, QColor(0xa0, 0xa1, 0xaa));
    QVERIFY(!window.console().drawer());
    window.console().showDrawer(true, false);
    QWidget *drawer = window.console().drawer();
    ConsolePanel *drawerPanel = window.console().drawerPanel();
    QVERIFY(drawer->isVisible());
    QCOMPARE(drawerPanel->view->document(), window.console().document());
    QCOMPARE(drawerPanel->stateChip->text(), u"Closed"_s);
    QCOMPARE(pagePanel->stateChip->text(), u"Closed"_s);
    QVERIFY(drawerPanel->onHide);
    const QLayout *column = drawer->parentWidget()->layout();
    QCOMPARE(column->indexOf(drawer), column->indexOf(window.pageStack()) + 1);
    QCOMPARE(column->indexOf(window.status().taskBar()), column->indexOf(drawer) + 1);
}

// The accounts page is built when first shown; catches a page that starts from the default skin
// instead of the one the home page already shows.
void HomeWindowTest::accountsPageBuiltLaterShowsTheSkinShown()
{
    WindowFixture fixture;
    HomeWindow window;
    QImage skin(64, 64, QImage::Format_ARGB32);
    skin.fill(QColor(200, 30, 40));
    window.accountsController().applySkin(skin, false);
    const auto still = [](SkinView &view) {
        view.resize(300, 420);
        view.freezeAt(0);
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    };
    SkinView expected;
    expected.setSkin(skin, false);

    window.show();
    QVERIFY(!window.accountsPage());
    window.showPage(PageKey::accounts);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AccountsPage *page = window.accountsPage();
    QVERIFY(page);
    QCOMPARE(window.pageStack()->currentWidget(), page);
    QCOMPARE(page->heroTitle(), u"Steve"_s);
    QCOMPARE(page->heroSubtitle(), u"Not signed in"_s);
    auto *pageSkin = page->findChild<SkinView *>();
    QVERIFY(pageSkin);
    QCOMPARE(still(*pageSkin), still(expected));
}

// Catches a console that grows for hours and tokens of other accounts and of the web account
// reaching it.
void HomeWindowTest::consoleIsBoundedAndRedacted()
{
    WindowFixture fixture;
    HomeWindow window;
    QCOMPARE(window.console().document()->maximumBlockCount(), 20000);
    Account other;
    other.uuid = u"u2"_s;
    other.name = u"Other"_s;
    other.msRefreshToken = u"M.R3!other*refresh$"_s;
    QVERIFY(Accounts::upsert(other));
    window.accountsController().reload();
    Account current;
    current.uuid = u"u1"_s;
    current.name = u"Current"_s;
    current.accessToken = u"current-access-token"_s;
    window.accountsController().adoptRefreshed(current);
    window.console().append(u"game"_s, u"a current-access-token b M.R3!other*refresh$ c"_s);
    QVERIFY2(consoleLines(window.console().document())
                 .constLast()
                 .endsWith(u"a <redacted> b <redacted> c"_s),
             qPrintable(window.console().document()->toPlainText()));
}

// The toast of the second call must not vanish when the first call's time runs out.
void HomeWindowTest::everyToastStaysItsFullTime()
{
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    QElapsedTimer clock;
    clock.start();
    window.status().showToast(u"first"_s);
    QVERIFY(QTest::qWaitFor([&clock] { return clock.elapsed() >= 1000; }));
    window.status().showToast(u"second"_s);
    const qint64 secondShownAt = clock.elapsed();
    QVERIFY(window.status().toast()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!window.status().toast()->isVisible(), 8000);
    // The first toast's time ends 1.8 s after the second; a coarse timer may end 5% early.
    QVERIFY2(clock.elapsed() - secondShownAt >= 2600,
             qPrintable(QString::number(clock.elapsed() - secondShownAt)));
    QCOMPARE(window.status().toast()->text(), u"second"_s);
    const QRect geometry = window.status().toast()->geometry();
    QCOMPARE(geometry.width(), 420);
    QCOMPARE(geometry.x(), (window.width() - 420) / 2);
    QCOMPARE(geometry.bottom() + 1, window.height() - 28);
}

void HomeWindowTest::toastHidesNetworkWording()
{
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    window.status().showToast(u"Error transferring https://x.example/y - server replied: Gone"_s);
    QCOMPARE(window.status().toast()->text(), u"Something went wrong. Try again."_s);
    window.status().showToast(u"server replied: Forbidden"_s);
    QCOMPARE(window.status().toast()->text(), u"server replied: Forbidden"_s);
}

void HomeWindowTest::longTextsStayInsideTheToast_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("300-character name")
        << QString(u"Installed "_s + QString(300, u'W') + u" into Survival"_s);
    QTest::newRow("a name 10,000 times as long")
        << QString(u"Installed "_s + QString(3'000'000, u'W') + u" into Survival"_s);
    QTest::newRow("many words") << QString(u"Installed "_s + u"word "_s.repeated(100'000));
    QTest::newRow("many lines") << QString(u"Installed\n"_s.repeated(1000));
}

// Catches a toast whose text runs past its box: a name without blanks wider than the toast, or
// so much text that the toast outgrows the window.
void HomeWindowTest::longTextsStayInsideTheToast()
{
    QFETCH(QString, text);
    WindowFixture fixture;
    HomeWindow window;
    window.resize(960, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.status().showToast(text);
    const QLabel *toast = window.status().toast();
    // The label can be no narrower than its widest word.
    QVERIFY2(toast->minimumSizeHint().width() <= toast->width(),
             qPrintable(QString::number(toast->minimumSizeHint().width())));
    QVERIFY(toast->heightForWidth(toast->width()) <= toast->height());
    QVERIFY(window.rect().contains(toast->geometry()));
    QVERIFY(toast->text().startsWith(u"Installed"_s));
}

// The text a label or tooltip shows: Qt renders it as rich text when it takes it for markup.
static QString shownAs(const QString &text, Qt::TextFormat format)
{
    if (format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text)))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

void HomeWindowTest::outsideTextShowsAsPlainText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bold markup") << u"<b>x</b>"_s;
    QTest::newRow("entity") << u"Fish &amp; Chips"_s;
    QTest::newRow("markup and ampersand") << u"a <i>b</i> & c"_s;
    QTest::newRow("plain") << u"Survival"_s;
}

// Catches an instance name rendered as markup in the Play tooltip and in a toast.
void HomeWindowTest::outsideTextShowsAsPlainText()
{
    QFETCH(QString, name);
    WindowFixture fixture;
    Instances::NewInstance request;
    request.name = name;
    request.mcVersion = u"1.21.11"_s;
    Instances::Info created;
    QVERIFY(Instances::create(request, &created));
    QCOMPARE(created.name, name);
    HomeWindow window;
    window.show();
    window.rail().rebuild(Instances::list(), -1);
    window.selectInstance(created.id, false);
    QCOMPARE(window.selectedInstance().id, created.id);
    QCOMPARE(shownAs(window.playButton()->toolTip(), Qt::AutoText), u"Play "_s + name);
    window.status().showToast(u"Created "_s + name);
    const QLabel *toast = window.status().toast();
    QCOMPARE(shownAs(toast->text(), toast->textFormat()), u"Created "_s + name);
}

void HomeWindowTest::statusChipShowsClassifiedTexts_data()
{
    using Kind = std::optional<StatusKind>; // none: classified from the text
    QTest::addColumn<QString>("text");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("shown"); // empty: the chip is cleared and hidden
    QTest::addColumn<StatusKind>("shownKind");
    QTest::newRow("signed in") << u"Signed in as Steve"_s << Kind() << u"Signed in as Steve"_s
                               << StatusKind::Done;
    QTest::newRow("crash rewritten") << u"Minecraft closed (exit -1)"_s << Kind()
                                     << u"Game crashed · exit -1"_s << StatusKind::Error;
    QTest::newRow("crash keeps a given kind")
        << u"Minecraft closed (exit -1)"_s << Kind(StatusKind::Info) << u"Game crashed · exit -1"_s
        << StatusKind::Info;
    QTest::newRow("server replied clears") << u"server replied: Forbidden"_s
                                           << Kind(StatusKind::Info) << QString()
                                           << StatusKind::Hidden;
    QTest::newRow("empty clears") << QString() << Kind() << QString() << StatusKind::Hidden;
}

void HomeWindowTest::statusChipShowsClassifiedTexts()
{
    using Kind = std::optional<StatusKind>;
    QFETCH(QString, text);
    QFETCH(Kind, kind);
    QFETCH(QString, shown);
    QFETCH(StatusKind, shownKind);
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    QVERIFY(window.status().chip());
    window.status().setStatus(u"Working on it…"_s);
    if (kind)
        window.status().setStatus(text, *kind);
    else
        window.status().setStatus(text);
    QCOMPARE(window.status().chip()->text(), shown);
    QCOMPARE(window.status().chip()->kind(), shownKind);
    QCOMPARE(window.status().chip()->isVisible(), !shown.isEmpty());
}

void HomeWindowTest::inactiveProgressClearsOnlyAWorkingStatus()
{
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    window.status().setProgress(true, u"Libraries 12/340"_s, 12, 340);
    QVERIFY(window.status().taskBar()->isVisible());
    QCOMPARE(window.status().taskProgress()->maximum(), 340);
    QCOMPARE(window.status().chip()->text(), u"Libraries 3%"_s);
    QCOMPARE(window.status().chip()->kind(), StatusKind::Working);
    window.status().setProgress(false, QString(), 0, 0);
    QVERIFY(!window.status().taskBar()->isVisible());
    QVERIFY(!window.status().chip()->isVisible());

    window.status().setStatus(u"Mods updated"_s);
    window.status().setProgress(false, QString(), 0, 0);
    QVERIFY(window.status().chip()->isVisible());
    QCOMPARE(window.status().chip()->kind(), StatusKind::Done);
}

namespace {

// A colour of the toolkit's own look: its default blue highlight, or anything as blue, where the
// theme's purples and greys have at least as much red as green.
bool looksLikeTheToolkitsBlue(const QColor &colour)
{
    return colour.alpha() > 0 && colour.green() - colour.red() > 20;
}

} // namespace

void HomeWindowTest::progressBarTakesTheThemesLook_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("total");
    QTest::newRow("a share done") << 120 << 340;
    QTest::newRow("busy, no total") << 0 << 0;
}

// Catches the task bar's bar in the toolkit's blue with stripes, its palette lost under the
// window's sheet: it is the theme's 12 px #22232a track with the purple chunk.
void HomeWindowTest::progressBarTakesTheThemesLook()
{
    QFETCH(int, done);
    QFETCH(int, total);
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.status().setProgress(true, u"Libraries"_s, done, total);
    auto *bar = const_cast<QProgressBar *>(window.status().taskProgress());
    QTRY_VERIFY(bar->isVisible());
    QCOMPARE(bar->palette().color(QPalette::Highlight), QColor(0x76, 0x66, 0xe8));
    QCOMPARE(bar->height(), 12);
    const QImage picture = bar->grab().toImage();
    QCOMPARE(picture.pixelColor(picture.width() - 8, picture.height() / 2), QColor(0x22, 0x23, 0x2a));
    bool chunk = false;
    for (int x = 0; x < picture.width(); ++x) {
        const QColor colour = picture.pixelColor(x, picture.height() / 2);
        QVERIFY2(!looksLikeTheToolkitsBlue(colour), qPrintable(colour.name()));
        chunk = chunk || (colour.blue() > 200 && colour.red() > 100);
    }
    QVERIFY(chunk);
}

// Catches the toolkit's focus box drawn inside the keyboard focus ring: a push button and a check
// box under the window's sheet look the same with the keyboard's focus as without it (the ring is
// a widget of its own, outside their pictures).
void HomeWindowTest::focusedButtonsDrawNoFocusBox()
{
    WindowFixture fixture;
    HomeWindow window;
    auto *button = new QPushButton(u"Open folder"_s, window.centralWidget());
    button->setObjectName(u"halvoranSecondary"_s);
    auto *box = new QCheckBox(u"Show snapshots"_s, window.centralWidget());
    box->move(0, 60);
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (QWidget *control : {static_cast<QWidget *>(button), static_cast<QWidget *>(box)}) {
        control->raise();
        const QImage unfocused = control->grab().toImage();
        control->setFocus(Qt::ShortcutFocusReason);
        QVERIFY(control->hasFocus());
        QVERIFY(window.testAttribute(Qt::WA_KeyboardFocusChange));
        QCOMPARE(control->grab().toImage(), unfocused);
    }
}

// The mod-set check at start-up against a service that refuses every connection: its retries
// reach the console, never the chip, and its end says in plain words that it failed.
void HomeWindowTest::startUpCheckRetriesStayOffTheChip()
{
    WindowFixture fixture({.mock = false});
    HomeWindow window;
    window.show();
    QStringList chipTexts;
    connect(&window.modSync(), &HalvoranModSync::progress, &window,
            [&] { chipTexts << window.status().chip()->text(); });
    QSignalSpy checked(&window.modSync(), &HalvoranModSync::finished);
    QVERIFY(checked.wait(60000));
    QVERIFY(!consoleLines(window.console().document()).filter(u"retrying… mods manifest"_s).isEmpty());
    QVERIFY(!chipTexts.isEmpty());
    for (const QString &text : std::as_const(chipTexts))
        QVERIFY2(!text.contains(u"retrying"_s), qPrintable(text));
    QCOMPARE(window.status().chip()->text(), u"Couldn't check for mod updates"_s);
    QCOMPARE(window.status().chip()->kind(), StatusKind::Error);
}

void HomeWindowTest::progressStepsReachTheConsoleOnce()
{
    WindowFixture fixture;
    HomeWindow window;
    const int before = consoleLines(window.console().document()).size();
    window.status().setProgress(true, u"Libraries 12/340"_s, 12, 340);
    window.status().setProgress(true, u"Libraries 20/340"_s, 20, 340);
    window.status().setProgress(true, u"Libraries 35/340"_s, 35, 340);
    window.status().setProgress(true, u"Assets 17/100"_s, 17, 100);
    window.status().setProgress(true, u"Checking Java"_s, 0, 0);
    window.status().setProgress(true, u"Checking Java"_s, 0, 0);
    QCOMPARE(window.status().taskProgress()->maximum(), 0);
    const QStringList added = consoleLines(window.console().document()).mid(before);
    QCOMPARE(added.size(), 4);
    const QStringList expected = {u"Libraries 3%"_s, u"Libraries 10%"_s, u"Assets 17%"_s,
                                  u"Checking Java"_s};
    for (int i = 0; i < expected.size(); ++i)
        QVERIFY2(added.at(i).endsWith(expected.at(i)), qPrintable(added.at(i)));
}

void HomeWindowTest::pagesBuiltTwiceInOnePassOpenNoWindows_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("instance page rebuilt") << QString(PageKey::instance);
    QTest::newRow("content tab reloaded") << u"content"_s;
    QTest::newRow("browse searches started") << QString(PageKey::browse);
}

// A page built again in the same pass of the event loop, as a selection or the screenshot tour
// does, drops widgets that Qt had yet to show. None of them opens as a window of its own, not
// even while an inner event loop (the tours' waits) puts their deletion off.
void HomeWindowTest::pagesBuiltTwiceInOnePassOpenNoWindows()
{
    QFETCH(QString, page);
    WindowFixture fixture;
    HomeWindow window;
    window.show();
    window.showPage(page == "content"_L1 ? QString(PageKey::instance) : page);
    std::optional<QStringList> strays;
    QTimer::singleShot(0, &window, [&] {
        for (int build = 0; build < 3; ++build) {
            if (page == PageKey::instance)
                window.instancePage()->rebuild();
            else if (page == PageKey::browse)
                window.browsePage()->search(false);
            else
                window.reloadContentTab();
        }
        QEventLoop inner;
        QTimer::singleShot(100, &inner, &QEventLoop::quit);
        inner.exec();
        strays = strayWindows(window);
    });
    QTRY_VERIFY(strays.has_value());
    QCOMPARE(*strays, QStringList());
}

// Catches a part of the window reaching what went before it as the window goes: a widget
// calling the play flow, the play flow reading the selection, the console reading the runs'
// tokens, the mod sync holding the network. Each handler reads, as its object goes, what that
// object's functions read (the address sanitizer ends the process on a read of a gone one).
void HomeWindowTest::nothingOutlivesWhatItReads()
{
    WindowFixture fixture;
    auto *window = new HomeWindow;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The main instance's id is a text of the program's own, never freed: an own instance's id
    // is freed with the selection.
    window->selectInstance(makeOwnInstance(u"Pack"_s), false);
    const QString subtitle = window->play().playSubtitle();
    // A copy of its own: one sharing the member's text would keep that text alive after the
    // member goes, and a read of the gone member would pass unseen.
    const QString &selected = window->selectedInstance().id;
    const QString selectedId(selected.constData(), selected.size());
    QVERIFY(!subtitle.isEmpty() && !selectedId.isEmpty());

    QStringList gone;
    QObject::connect(window->playButton(), &QObject::destroyed, [window, &gone] {
        gone.append(u"Play button, subtitle "_s + window->play().playSubtitle());
    });
    QObject::connect(&window->play(), &QObject::destroyed, [window, &gone] {
        gone.append(u"play flow, selected "_s + window->selectedInstance().id);
    });
    QObject::connect(&window->games(), &QObject::destroyed, [window, &gone] {
        gone.append(u"game runs, console "_s + window->console().redact(u"line"_s));
    });
    QObject::connect(&window->modSync(), &QObject::destroyed,
                     [&gone] { gone.append(u"mod sync"_s); });
    QObject::connect(&window->network(), &QObject::destroyed,
                     [&gone] { gone.append(u"network"_s); });
    delete window;
    QCOMPARE(gone, (QStringList{u"Play button, subtitle "_s + subtitle,
                                u"play flow, selected "_s + selectedId, u"mod sync"_s,
                                u"game runs, console line"_s, u"network"_s}));
}

QTEST_MAIN(HomeWindowTest)
#include "tst_homewindow.moc"
