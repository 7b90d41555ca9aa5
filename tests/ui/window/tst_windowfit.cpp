// The window's pages at every size from the smallest up: nothing a player needs is cut off or
// pushed out of reach. The test screen is small and scaled (960x576 logical pixels at ratio 2,
// a 1920x1200 laptop at 200 % with its task bar), so the smallest size is the one the window
// opens at there.
#include "WindowFixture.h"
#include "content/ContentFolders.h"
#include "content/ContentServices.h"
#include "platform/Platform.h"
#include "ui/logic/LoneWords.h"
#include "ui/logic/WindowGeometry.h"
#include "ui/widgets/ClickRow.h"
#include "ui/widgets/NewsCard.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/NoLoneWordLabel.h"
#include "ui/widgets/SkinView.h"
#include "ui/widgets/StatusChip.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/StatusController.h"
#include "ui/window/TopBar.h"
#include "ui/window/pages/LibraryPage.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Where w is clipped by an ancestor, named for the failure message; empty when it shows whole.
// From a scroll area's viewport outwards only the horizontal extent counts: the vertical one
// scrolls into view.
QString clipOf(const QWidget *w)
{
    const QRect own(QPoint(0, 0), w->size());
    bool scrolls = false;
    for (const QWidget *ancestor = w->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect inAncestor(w->mapTo(ancestor, QPoint(0, 0)), w->size());
        const auto *area = qobject_cast<const QAbstractScrollArea *>(ancestor->parentWidget());
        scrolls = scrolls || (area && area->viewport() == ancestor);
        const QRect room = ancestor->rect();
        const bool fits = scrolls ? inAncestor.left() >= room.left() && inAncestor.right() <= room.right()
                                  : room.contains(inAncestor);
        if (!fits)
            return u"%1 (%2) at %3,%4 %5x%6 in %7 of %8x%9"_s
                .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                .arg(inAncestor.x()).arg(inAncestor.y()).arg(own.width()).arg(own.height())
                .arg(QString::fromLatin1(ancestor->metaObject()->className()))
                .arg(room.width()).arg(room.height());
        if (ancestor->isWindow())
            break;
    }
    return QString();
}

// The controls and pictures of a page that a player has to see whole.
QList<QWidget *> namedParts(QWidget *root)
{
    QList<QWidget *> parts;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root->window()))
            continue;
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) || dynamic_cast<NewsCard *>(w)
            || dynamic_cast<SkinView *>(w) || dynamic_cast<NightSky *>(w))
            parts.append(w);
    }
    return parts;
}

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Shows window at size on page (the home page when empty), signed in as player (signed out when
// empty); false when it never showed.
bool showAs(HomeWindow &window, const QString &player, const QSize &size, const QString &page = {})
{
    if (!player.isEmpty())
        signInAs(window, {{u"0123456789abcdef0123456789abcdef"_s, player, {}, {}, {}}});
    if (!page.isEmpty())
        window.showPage(page);
    window.resize(size);
    window.show();
    return QTest::qWaitForWindowExposed(&window);
}

} // namespace

class WindowFitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a window that opens larger than the screen (at 200 % on a 1920x1200 screen it
    // opened at 2360x1480 device pixels) or whose minimum the screen cannot hold.
    void opensWithinTheScreen()
    {
        WindowFixture fixture;
        HomeWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect available = availableArea();
        const QRect withDecoration(window.pos(), window.size() + windowDecorationAllowance());
        QVERIFY2(available.contains(withDecoration),
                 qPrintable(u"%1,%2 %3x%4"_s.arg(withDecoration.x()).arg(withDecoration.y())
                                .arg(withDecoration.width()).arg(withDecoration.height())));
        QVERIFY(window.minimumSize().width() <= window.width());
        QVERIFY(window.minimumSize().height() <= window.height());
        QCOMPARE(window.size(), windowGeometryFor(available).size);
    }

    void everyControlShowsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("player"); // empty: signed out
        // Sixteen wide letters: the longest name the game allows.
        const QString longName = u"WWWWWWWWWWWWWWWW"_s;
        const QSize opening = windowGeometryFor(availableArea()).size;
        for (const QSize &size : {opening, QSize(960, 640), QSize(1040, 680), QSize(1180, 740), QSize(1600, 900)}) {
            const QByteArray at = QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            for (const QString page : {PageKey::home, PageKey::accounts, PageKey::library}) {
                const QByteArray name = page.toLatin1();
                QTest::newRow(QByteArray(name + ", signed out, " + at).constData()) << size << page << QString();
                QTest::newRow(QByteArray(name + ", signed in, " + at).constData()) << size << page << u"Alex"_s;
                QTest::newRow(QByteArray(name + ", long name, " + at).constData()) << size << page << longName;
            }
        }
    }

    // Catches pages whose minimum width is more than the window gives them: their right part
    // (buttons, the skin, the news card) is cut off and only a sideways wheel reaches it.
    void everyControlShowsWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QString, page);
        QFETCH(QString, player);
        WindowFixture fixture;
        HomeWindow window;
        if (!player.isEmpty()) {
            signInAs(window, {{u"0123456789abcdef0123456789abcdef"_s, player, {}, {}, {}},
                              {u"fedcba9876543210fedcba9876543210"_s, u"Brook"_s, {}, {}, {}}});
        }
        window.showPage(page);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.size(), size);
        QCoreApplication::processEvents(); // the layouts settle on posted events
        QWidget *shown = window.pageStack()->currentWidget();
        const QList<QWidget *> parts = namedParts(shown) + namedParts(window.topBar()->signInButton()->parentWidget())
                                       + namedParts(window.findChild<QWidget *>(u"halvoranSidebar"_s));
        QVERIFY(parts.size() > 5);
        for (const QWidget *part : parts) {
            const QString clip = clipOf(part);
            QVERIFY2(clip.isEmpty(), qPrintable(clip));
        }

        // Catches the moon drawn over a hero's title, subtitle or badge.
        for (QWidget *child : shown->findChildren<QWidget *>()) {
            auto *sky = dynamic_cast<NightSky *>(child);
            if (!sky)
                continue;
            const QRectF moon = NightSky::moonDiscBounds(sky->size(), sky->cornerRadius);
            for (const QLabel *label : sky->findChildren<QLabel *>()) {
                if (!label->isVisibleTo(&window) || label->text().isEmpty())
                    continue;
                const QRectF text(label->mapTo(sky, QPoint(0, 0)), label->size());
                QVERIFY2(!text.intersects(moon),
                         qPrintable(u"%1 at %2,%3 %4x%5; moon at %6,%7"_s.arg(label->text()).arg(text.x()).arg(text.y())
                                        .arg(text.width()).arg(text.height()).arg(moon.x()).arg(moon.y())));
            }
        }
    }

    void waitingWordsShowWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("player"); // empty: signed out
        QTest::newRow("signed out, smallest") << QSize(960, 640) << QString();
        QTest::newRow("long name, smallest") << QSize(960, 640) << u"WWWWWWWWWWWWWWWW"_s;
        // Below the smallest size, where a long name leaves no room to spare.
        QTest::newRow("signed out, opening")
            << windowGeometryFor(availableArea()).size << QString();
    }

    // Catches "Waiting for Microsoft sign-in…" cut to "Waiting for Micro…" in the top bar of a
    // small window: the chip takes the place of the sign-in button, which waits as well, and
    // beside an account the greeting and the name give way to it.
    void waitingWordsShowWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QString, player);
        WindowFixture fixture;
        HomeWindow window;
        QVERIFY(showAs(window, player, size));
        Platform::setOpenUrlHook([](const QUrl &) { return true; });
        const auto noBrowser = qScopeGuard([] { Platform::setOpenUrlHook({}); });
        window.onSignIn();
        QCoreApplication::processEvents(); // the layouts settle on posted events
        // The top bar, for a person to look at.
        const QString picture =
            QDir::temp().filePath(u"halvoran-waiting-%1x%2%3.png"_s.arg(size.width())
                                      .arg(size.height())
                                      .arg(player.isEmpty() ? QString() : u"-signed-in"_s));
        QVERIFY(window.topBar()->grab().save(picture));
        qInfo("picture: %s", qPrintable(picture));
        const StatusChip *chip = window.status().chip();
        QCOMPARE(chip->text(), u"Waiting for Microsoft sign-in…"_s);
        QVERIFY2(chip->width() >= chip->sizeHint().width(),
                 qPrintable(u"%1 of %2"_s.arg(chip->width()).arg(chip->sizeHint().width())));
        QVERIFY2(clipOf(chip).isEmpty(), qPrintable(clipOf(chip)));
    }

    void closingWordsShowWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("player"); // empty: signed out
        for (const QSize &size : {QSize(960, 640), windowGeometryFor(availableArea()).size}) {
            const QByteArray at =
                QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow(QByteArray("signed out, " + at).constData()) << size << QString();
            QTest::newRow(QByteArray("long name, " + at).constData())
                << size << u"WWWWWWWWWWWWWWWW"_s;
        }
    }

    // Catches the words of a close that waits for a removal cut in a small window ("Closing
    // once … is in th…", "Stopping the remova…") and the sign-in button beside them cut to "Sign
    // in with Microsof": the words name the file as far as the room allows, else a shorter
    // sentence is said whole, and the button keeps its words.
    void closingWordsShowWhole()
    {
        QFETCH(QSize, size);
        QFETCH(QString, player);
        WindowFixture fixture;
        HomeWindow window;
        QVERIFY(showAs(window, player, size));
        const QString name = u"huge-world-pregen-9.9.9.jar"_s;
        const QString gameDir = contentGameFolder(window.selectedInstance());
        const QString jar = gameDir + u"/mods/"_s + name;
        TrashMoves &trash = window.content().trash;
        trash.enter(jar, gameDir);
        const auto leave = qScopeGuard([&trash, &jar] { trash.leave(jar); });
        const StatusChip *chip = window.status().chip();
        const QWidget *account = player.isEmpty()
                                     ? static_cast<QWidget *>(window.topBar()->signInButton())
                                     : window.topBar()->accountRow();
        const QList<std::pair<QString, QString>> closes{
            {u"Closing once %1 is in the trash…"_s, u"Closing soon…"_s},
            {u"Stopping the removal of %1…"_s, u"Stopping removal…"_s}};
        for (const auto &[sentence, nameless] : closes) {
            QVERIFY(!window.close());
            QCoreApplication::processEvents(); // the layouts settle on posted events
            QCOMPARE(chip->text(), sentence.arg(name));
            // The top bar, for a person to look at.
            const QString picture = QDir::temp().filePath(
                u"halvoran-closing-%1-%2x%3%4.png"_s.arg(nameless.section(u' ', 0, 0).toLower())
                    .arg(size.width())
                    .arg(size.height())
                    .arg(player.isEmpty() ? QString() : u"-signed-in"_s));
            QVERIFY(window.topBar()->grab().save(picture));
            qInfo("picture: %s", qPrintable(picture));
            const QString shown = chip->shownText();
            const QString before = sentence.section(u"%1"_s, 0, 0);
            const QString after = sentence.section(u"%1"_s, 1);
            // A letter of the name at least beside its ellipsis.
            const bool named = shown.startsWith(before) && shown.endsWith(after)
                               && shown.size() > before.size() + after.size() + 1;
            QVERIFY2(named || shown == nameless,
                     qPrintable(u"%1 at %2 px"_s.arg(shown).arg(chip->width())));
            QVERIFY2(clipOf(chip).isEmpty(), qPrintable(clipOf(chip)));
            QVERIFY2(
                account->width() >= account->minimumSizeHint().width(),
                qPrintable(
                    u"%1 of %2"_s.arg(account->width()).arg(account->minimumSizeHint().width())));
        }
    }

    void libraryHintShowsWhole_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(960, 640);
        QTest::newRow("opening") << windowGeometryFor(availableArea()).size;
        QTest::newRow("wide") << QSize(1600, 900);
    }

    // Catches "Search instances" cut to "Search insta…" in the smallest window, or a box beside
    // it cut to make room: the hint, typed into the field, is shown whole without the field
    // scrolling it, and each box is as wide as its longest item needs.
    void libraryHintShowsWhole()
    {
        QFETCH(QSize, size);
        WindowFixture fixture;
        HomeWindow window;
        window.showPage(PageKey::library);
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents(); // the layouts settle on posted events
        QLineEdit *field = window.libraryPage()->search();
        const QString hint = field->placeholderText();
        QCOMPARE(hint, u"Search instances"_s);
        // The field scrolls its text while painting.
        const auto cursorAt = [field](int position) {
            field->setCursorPosition(position);
            field->grab();
            return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        field->setText(hint);
        const int end = cursorAt(int(hint.size()));
        const int start = cursorAt(0);
        const qreal shown = end - start;
        const qreal whole = QFontMetricsF(field->font()).horizontalAdvance(hint);
        QVERIFY2(
            shown >= whole - 1,
            qPrintable(u"%1 of %2 px at width %3"_s.arg(shown).arg(whole).arg(field->width())));
        for (const QComboBox *box : {window.libraryPage()->sort(), window.libraryPage()->filter()})
            QVERIFY2(box->width() >= box->sizeHint().width(),
                     qPrintable(u"%1 at %2 of %3"_s.arg(box->currentText())
                                    .arg(box->width())
                                    .arg(box->sizeHint().width())));
    }

    void noWordStandsAlone_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("caption"); // a caption of the page
        QTest::addColumn<QString>("toast");   // instead of a caption, when not empty
        QTest::addColumn<QString>("player");  // empty: signed out
        const QString refusal = u"Sign-in already in progress. Finish it in your browser."_s;
        for (const QSize &size :
             {QSize(960, 640), QSize(1180, 740), windowGeometryFor(availableArea()).size}) {
            const QByteArray at =
                QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            QTest::newRow(QByteArray("library caption, " + at).constData())
                << size << QString(PageKey::library) << u"Every instance in one place."_s
                << QString() << QString();
            QTest::newRow(QByteArray("new instance caption, " + at).constData())
                << size << QString(PageKey::newInstance)
                << u"Start from the library. Every instance gets its own worlds, mods and settings."_s
                << QString() << QString();
            QTest::newRow(QByteArray("Fabric card, " + at).constData())
                << size << QString(PageKey::newInstance)
                << u"Pick any Minecraft version. Add mods from Browse afterwards."_s << QString()
                << QString();
            QTest::newRow(QByteArray("Vanilla card, " + at).constData())
                << size << QString(PageKey::newInstance)
                << u"Plain Minecraft, no mod loader. Resource packs and data packs still work."_s
                << QString() << QString();
            QTest::newRow(QByteArray("sign-in refusal toast, " + at).constData())
                << size << QString(PageKey::accounts) << QString() << refusal << QString();
        }
        // Below the smallest size the card beside the skin leaves its text a word's width.
        for (const QSize &size : {QSize(960, 640), QSize(1180, 740)}) {
            const QByteArray at =
                QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            for (const QString &player : {u"Alex"_s, u"Steve"_s, u"Wilhelmina_Storm"_s})
                QTest::newRow(
                    QByteArray("Discord card, " + player.toLatin1() + ", " + at).constData())
                    << size << QString(PageKey::accounts)
                    << u"Link your Discord to %1 to sync your Halvoran server roles and booster "
                       "rewards."_s.arg(player)
                    << QString() << player;
        }
    }

    // Catches "place." alone under the Library's caption in the smallest window, "settings."
    // under the new instance's, "afterwards." and "work." under the new instance's cards,
    // "rewards." in the Discord card, and "browser." alone on the second line of the toast that
    // refuses a second sign-in.
    void noWordStandsAlone()
    {
        QFETCH(QSize, size);
        QFETCH(QString, page);
        QFETCH(QString, caption);
        QFETCH(QString, toast);
        QFETCH(QString, player);
        WindowFixture fixture;
        HomeWindow window;
        QVERIFY(showAs(window, player, size, page));
        QCoreApplication::processEvents(); // the layouts settle on posted events
        const QLabel *label = nullptr;
        if (toast.isEmpty()) {
            for (const QLabel *shown :
                 window.pageStack()->currentWidget()->findChildren<QLabel *>()) {
                if (shown->text() == caption)
                    label = shown;
            }
        } else {
            window.status().showToast(toast);
            label = window.status().toast();
            QCOMPARE(label->text(), toast);
            QVERIFY(window.rect().contains(label->geometry()));
        }
        QVERIFY(label);
        // A label's lines are as wide as its contents less its indent, which from a frame is
        // half an "x" unless set.
        const int indent = label->indent() >= 0 ? label->indent()
                           : label->frameWidth() > 0
                               ? label->fontMetrics().horizontalAdvance(u'x') / 2
                               : 0;
        const auto *even = dynamic_cast<const NoLoneWordLabel *>(label);
        const int width = even ? even->textWidth() : label->contentsRect().width() - indent;
        QVERIFY2(!endsInLoneWord(label->text(), label->font(), width),
                 qPrintable(u"laid out at %1 px"_s.arg(width)));
        QVERIFY(label->heightForWidth(label->width()) <= label->height());
    }
};

QTEST_MAIN(WindowFitTest)
#include "tst_windowfit.moc"
