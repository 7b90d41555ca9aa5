// The keyboard alone reaches every control of every page: Tab's walk from the sidebar through
// the top bar and the page stops at each control the mouse can click, once at the instance rail
// and never at a whole page's scroll area; the Library's tiles come in the grid's order.
#include "FakeModrinth.h"
#include "FakeServer.h"
#include "WindowFixture.h"
#include "core/Instances.h"
#include "ui/widgets/LazyRowList.h"
#include "ui/widgets/PillTabs.h"
#include "ui/widgets/RailInstance.h"
#include "ui/widgets/ResultCard.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/InstanceRail.h"
#include "ui/window/PageKeys.h"
#include "ui/window/pages/BrowsePage.h"
#include "ui/window/pages/InstancePage.h"
#include "ui/window/pages/LibraryPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the failure message calls a widget.
QString nameOf(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        name += u'#' + widget->objectName();
    if (!widget->accessibleName().isEmpty())
        name += u" \""_s + widget->accessibleName() + u'"';
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        name += u" \""_s + (button->text().isEmpty() ? button->toolTip() : button->text()) + u'"';
    return name;
}

// The controls a player can click now: shown, enabled, under the pointing hand, and taking the
// mouse themselves. The instance rail counts once, by its stop.
QList<QWidget *> clickable(const QWidget &window)
{
    QList<QWidget *> found;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisible() || !widget->isEnabled() || !widget->testAttribute(Qt::WA_SetCursor)
            || widget->cursor().shape() != Qt::PointingHandCursor
            || widget->testAttribute(Qt::WA_TransparentForMouseEvents) || widget->isWindow())
            continue;
        if (dynamic_cast<RailInstance *>(widget) && widget->focusPolicy() == Qt::NoFocus)
            continue;
        found.append(widget);
    }
    return found;
}

// The stops of one round of Tab through the window from its first stop, each once.
QList<QWidget *> tabRound(QWidget &window)
{
    QList<QWidget *> walked;
    // Twice round the whole window at most.
    for (int press = 0; press < 600; ++press) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &window, Qt::Key_Tab);
        focus = QApplication::focusWidget();
        if (!focus || (!walked.isEmpty() && focus == walked.first()))
            break;
        if (!walked.contains(focus))
            walked.append(focus);
    }
    return walked;
}

// The label a player reads on a stop: a button's text, a field's hint, else its accessible
// name, else its object name.
QString labelOf(const QWidget *stop)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(stop);
        button && !button->text().trimmed().isEmpty())
        return button->text().trimmed();
    if (const auto *field = qobject_cast<const QLineEdit *>(stop);
        field && !field->placeholderText().isEmpty())
        return field->placeholderText();
    return stop->accessibleName().isEmpty() ? stop->objectName() : stop->accessibleName();
}

void putFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("content");
}

} // namespace

class KeyboardReachTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyClickableControlIsAStop_data()
    {
        QTest::addColumn<QString>("page");
        for (const QLatin1StringView page : {PageKey::home, PageKey::library, PageKey::instance,
                                             PageKey::browse, PageKey::newInstance, PageKey::settings,
                                             PageKey::accounts, PageKey::console})
            QTest::newRow(page.data()) << QString(page);
    }

    // Catches a control only the mouse can use, one stop per rail instance, and a ring round a
    // whole page.
    void everyClickableControlIsAStop()
    {
        QFETCH(QString, page);
        FakeServer server;
        QVERIFY(server.listen());
        FakeModrinth modrinth(server);
        for (const QString &slug : {u"sodium"_s, u"lithium"_s})
            modrinth.addProject({{u"id"_s, slug}, {u"slug"_s, slug}, {u"title"_s, slug},
                                 {u"project_type"_s, u"mod"_s}, {u"author"_s, u"someone"_s}});
        WindowFixture fixture({.servicesBase = server.baseUrl().toString(), .mock = true});
        fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
        const QString old = fixture.environment.path(u"old"_s);
        makeOldLauncherFolder(old);
        Instances::setLegacyDir(old);
        const auto forgetOld = qScopeGuard([] { Instances::setLegacyDir(QString()); });
        QString selected;
        for (int i = 0; i < 30; ++i)
            selected = makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
        Instances::Info instance;
        QVERIFY(Instances::find(selected, &instance));
        putFile(instance.gameDir + u"/mods/sodium.jar"_s);
        putFile(instance.gameDir + u"/resourcepacks/Faithful.zip"_s);

        HomeWindow window;
        window.selectInstance(selected, false);
        window.resize(1180, 740);
        window.showPage(page);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_COMPARE(window.rail().buttons().size(), Instances::list().size());
        if (page == PageKey::browse) {
            QTRY_COMPARE(window.browsePage()->results().size(), 2);
            // Until the installed index is in, the cards' buttons wait disabled, and until the
            // event loop has shown the cards the list layout took, the list holds nothing to
            // stop at; the keys of the walk turn no event loop. The walk starts once a card can
            // be installed.
            QTRY_VERIFY(std::any_of(window.browsePage()->results().cbegin(),
                                    window.browsePage()->results().cend(),
                                    [](const BrowsePage::Result &result) {
                                        return result.card
                                               && result.card->installButton()->isVisible()
                                               && result.card->installButton()->isEnabled();
                                    }));
        }

        const QList<QWidget *> walked = tabRound(window);
        QVERIFY(!walked.isEmpty());
        const QSet<QWidget *> stops(walked.cbegin(), walked.cend());
        QStringList missed;
        for (QWidget *control : clickable(window))
            if (!stops.contains(control))
                missed.append(nameOf(control));
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(u", "_s)));
        int railStops = 0;
        for (QWidget *stop : std::as_const(stops)) {
            QVERIFY2(!qobject_cast<QScrollArea *>(stop), qPrintable(nameOf(stop)));
            railStops += dynamic_cast<RailInstance *>(stop) ? 1 : 0;
        }
        QCOMPARE(railStops, 1);
    }

    void tabFollowsReadingOrder_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("home: the top bar, the hero, its grid and news, then the side column")
            << QString(PageKey::home)
            << QStringList{u"Help"_s, u"Play"_s, u"View library"_s, u"Tile Pack"_s,
                           u"Halvoran on Windows"_s, u"Check for updates"_s};
        QTest::newRow("settings: the left card of a pair, then the right one")
            << QString(PageKey::settings)
            << QStringList{u"Check now"_s, u"Open console"_s, u"Open Accounts"_s,
                           u"Re-download game"_s};
        QTest::newRow("accounts: the list, then the skin preview")
            << QString(PageKey::accounts)
            << QStringList{u"Add account"_s, u"Change skin"_s, u"Refresh"_s};
    }

    // Catches a page whose Tab order runs against its reading order, left column before the
    // right one and the left card of a pair before the right: one round of Tab from the window's
    // first stop meets these controls in this order.
    void tabFollowsReadingOrder()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, order);
        WindowFixture fixture;
        makeOwnInstance(u"Tile Pack"_s);
        HomeWindow window;
        window.resize(1180, 740);
        // The window opens on the home page with its grid filled; showing it again would list
        // the instances anew in the background and remake the grid during the walk.
        if (page != PageKey::home)
            window.showPage(page);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QStringList met;
        for (const QWidget *stop : tabRound(window)) {
            if (const QString label = labelOf(stop); order.contains(label) && !met.contains(label))
                met.append(label);
        }
        QCOMPARE(met, order);
    }

    void instancePageReadsTheLeftColumnFirst_data()
    {
        QTest::addColumn<bool>("otherKind");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("as built") << false
                                  << QStringList{u"Add mods"_s,       u"Add resource packs"_s,
                                                 u"Add shaders"_s,    u"Kind of content"_s,
                                                 u"Search content"_s, u"Browse mods"_s,
                                                 u"Launch"_s,         u"Options"_s,
                                                 u"Browse content"_s};
        // The list is made again, after the side column; the round starts on the kinds.
        QTest::newRow("another kind picked")
            << true
            << QStringList{u"Search content"_s, u"Browse resource packs"_s, u"Launch"_s,
                           u"Browse content"_s};
    }

    // Catches the instance page's side column read before its left column: one round of Tab
    // meets the add buttons, the kinds, the search field and the list before Launch.
    void instancePageReadsTheLeftColumnFirst()
    {
        QFETCH(bool, otherKind);
        QFETCH(QStringList, order);
        WindowFixture fixture;
        fixture.environment.set("HALVORAN_MOCK_OFFLINE", "1");
        const QString id = makeOwnInstance(u"Tile Pack"_s);
        HomeWindow window;
        window.selectInstance(id, false);
        window.resize(1180, 740);
        window.showPage(PageKey::instance);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        if (otherKind) {
            PillTabs *kinds = nullptr;
            for (QWidget *child : window.instancePage()->findChildren<QWidget *>())
                kinds = kinds ? kinds : dynamic_cast<PillTabs *>(child);
            QVERIFY(kinds);
            kinds->setFocus(Qt::TabFocusReason);
            QTest::keyClick(kinds, Qt::Key_Right);
            QCOMPARE(kinds->current, 1);
            // The new list shows on the next turn of the event loop.
            const auto listShown = [&window] {
                for (const QPushButton *button :
                     window.instancePage()->findChildren<QPushButton *>())
                    if (button->text() == "Browse resource packs"_L1 && button->isVisible())
                        return true;
                return false;
            };
            QTRY_VERIFY(listShown());
        }

        QStringList met;
        for (const QWidget *stop : tabRound(window)) {
            if (const QString label = labelOf(stop); order.contains(label) && !met.contains(label))
                met.append(label);
        }
        QCOMPARE(met, order);
    }

    // Catches tiles Tab skips, reaches out of order or leaves out of view once the player has
    // scrolled the Library, whose rows are made as they come into view: Tab from "New instance"
    // walks every tile in the grid's order, each shown whole, then leaves the grid for the
    // window's next control (round to the sidebar's logo: nothing below the grid takes the
    // focus); Backtab from there walks the tiles back to "New instance".
    void libraryTilesComeInGridOrder()
    {
        WindowFixture fixture;
        for (int i = 0; i < 60; ++i)
            makeOwnInstance(u"Pack %1"_s.arg(i, 2, 10, QChar(u'0')));
        HomeWindow window;
        window.resize(960, 640);
        window.showPage(PageKey::library);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        LibraryPage &page = *window.libraryPage();
        QTRY_COMPARE(page.shown().size(), Instances::list().size());
        QStringList tiles;
        for (const Instances::Info &info : page.shown())
            tiles.append(info.name);

        // A look at the grid's end and back: its last rows are made now, the middle ones later.
        QScrollBar *bar = page.grid()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        bar->setValue(0);

        const auto focusedTile = [&page]() -> QString {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !page.grid()->widget()->isAncestorOf(focus))
                return focus ? nameOf(focus) : u"nothing"_s;
            const QWidget *viewport = page.grid()->viewport();
            const QRect shown(focus->mapTo(viewport, QPoint()), focus->size());
            return viewport->rect().contains(shown) ? focus->accessibleName() : u"out of view"_s;
        };
        QPushButton *create = nullptr;
        for (QPushButton *button : page.findChildren<QPushButton *>())
            if (button->text().contains(u"New instance"_s))
                create = button;
        QVERIFY(create);
        create->setFocus(Qt::OtherFocusReason);
        QStringList walked;
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(focusedTile());
        }
        QCOMPARE(walked, tiles);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), u"halvoranLogoBtn"_s);

        // Backtab from the logo comes back into the grid at its last tile, scrolled away meanwhile.
        bar->setValue(0);
        QStringList back;
        for (qsizetype i = 0; i < tiles.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            back.append(focusedTile());
        }
        std::reverse(tiles.begin(), tiles.end());
        QCOMPARE(back, tiles);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), create);
    }
};

QTEST_MAIN(KeyboardReachTest)
#include "tst_keyboardreach.moc"
