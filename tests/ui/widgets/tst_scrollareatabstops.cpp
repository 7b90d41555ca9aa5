// Scroll areas and Tab: an area is a stop of its own only while nothing inside it is one and it
// has something out of view, and it shows the control the keyboard brings the focus to.
#include "ui/widgets/ScrollAreaTabStops.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A window: a button, an area of buttons (a page), an area of text alone taller than its view,
// a last button.
struct Scene {
    Scene()
    {
        ScrollAreaTabStops::install(&window);
        auto *layout = new QVBoxLayout(&window);
        first = new QPushButton(u"First"_s, &window);
        layout->addWidget(first);
        page = new QScrollArea(&window);
        page->setWidgetResizable(true);
        auto *content = new QWidget(page);
        auto *column = new QVBoxLayout(content);
        for (const QString &text : {u"Launch"_s, u"Kill"_s})
            column->addWidget(new QPushButton(text, content));
        page->setWidget(content);
        layout->addWidget(page);
        text = new QScrollArea(&window);
        text->setWidgetResizable(true);
        auto *notes = new QWidget(text);
        auto *lines = new QVBoxLayout(notes);
        lines->addWidget(new QLabel(u"Notes with nothing to press"_s, notes));
        notes->setMinimumHeight(1000);
        more = new QPushButton(u"Read more"_s, notes);
        more->hide();
        lines->addWidget(more);
        text->setWidget(notes);
        layout->addWidget(text);
        last = new QPushButton(u"Last"_s, &window);
        layout->addWidget(last);
        window.resize(320, 400);
        window.show();
    }

    // What Tab reaches from the first button until it comes back.
    QList<QWidget *> tabWalk()
    {
        first->setFocus();
        QList<QWidget *> walked;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == first)
                break;
            walked.append(QApplication::focusWidget());
        }
        return walked;
    }

    QWidget window;
    QPushButton *first = nullptr;
    QScrollArea *page = nullptr;
    QScrollArea *text = nullptr;
    QPushButton *more = nullptr; // in the notes, hidden
    QPushButton *last = nullptr;
};

QStringList names(const QList<QWidget *> &widgets, const Scene &scene)
{
    QStringList found;
    for (QWidget *widget : widgets) {
        if (auto *button = qobject_cast<QPushButton *>(widget))
            found.append(button->text());
        else
            found.append(widget == scene.page ? u"page area"_s : widget == scene.text ? u"text area"_s : u"?"_s);
    }
    return found;
}

} // namespace

class ScrollAreaTabStopsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches a ring round a whole page: Tab goes from the button before the page straight to
    // the controls inside it, and stops at an area only when that has nothing else to stop at
    // and something to scroll to (a list whose buttons are all disabled for a while is no stop).
    void areasAreStopsOnlyWithoutControls()
    {
        Scene scene;
        QApplication::setActiveWindow(&scene.window);
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        QTRY_VERIFY(scene.text->verticalScrollBar()->maximum() > 0);
        QCOMPARE(names(scene.tabWalk(), scene),
                 (QStringList{u"Launch"_s, u"Kill"_s, u"text area"_s, u"Last"_s}));

        // The content changes: the page's controls are disabled, and a button shows in the
        // notes.
        for (QPushButton *button : scene.page->widget()->findChildren<QPushButton *>())
            button->setEnabled(false);
        scene.more->show();
        QCOMPARE(names(scene.tabWalk(), scene), (QStringList{u"Read more"_s, u"Last"_s}));

        // Taller than its view, the page is a stop again, so the keys can scroll it.
        scene.page->widget()->setMinimumHeight(1000);
        QTRY_VERIFY(scene.page->verticalScrollBar()->maximum() > 0);
        QCOMPARE(names(scene.tabWalk(), scene),
                 (QStringList{u"page area"_s, u"Read more"_s, u"Last"_s}));
    }

    // Catches an area that no longer scrolls by keyboard or click: clicked, it still takes the
    // focus and the page keys scroll it.
    void clickedAreaScrollsByKeys()
    {
        Scene scene;
        QApplication::setActiveWindow(&scene.window);
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        scene.page->widget()->setMinimumHeight(2000);
        QTRY_VERIFY(scene.page->verticalScrollBar()->maximum() > 0);
        QTest::mouseClick(scene.page->viewport(), Qt::LeftButton);
        QVERIFY(scene.page->hasFocus());
        QTest::keyClick(scene.page, Qt::Key_PageDown);
        QVERIFY(scene.page->verticalScrollBar()->value() > 0);
    }

    // Catches a control the keyboard reaches out of view, its focus ring unseen: Tab from before
    // a page and Backtab from after it scroll the page to the control they land on, as Tab inside
    // it does. A click scrolls nothing: what the pointer is over stays under it.
    void keyboardFocusComesIntoView()
    {
        Scene scene;
        QApplication::setActiveWindow(&scene.window);
        QVERIFY(QTest::qWaitForWindowActive(&scene.window));
        // Room above and below the page's buttons: neither shows at the page's top or its end.
        auto *column = static_cast<QVBoxLayout *>(scene.page->widget()->layout());
        column->insertSpacing(0, 1000);
        column->addSpacing(1000);
        QScrollBar *bar = scene.page->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 1000);
        const QList<QPushButton *> buttons = scene.page->widget()->findChildren<QPushButton *>();
        QCOMPARE(names({buttons.begin(), buttons.end()}, scene),
                 (QStringList{u"Launch"_s, u"Kill"_s}));
        const auto shown = [&scene](QWidget *control) {
            const QRect at(control->mapTo(scene.page->viewport(), QPoint()), control->size());
            return scene.page->viewport()->rect().contains(at);
        };

        scene.first->setFocus();
        QTest::keyClick(scene.first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), buttons.first());
        QVERIFY(shown(buttons.first()));

        bar->setValue(bar->maximum());
        scene.text->setFocus();
        QTest::keyClick(scene.text, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), buttons.last());
        QVERIFY(shown(buttons.last()));

        // Kill's top half at the bottom of the page's view, clicked there right after the key, as
        // the window gets a click.
        QPushButton *kill = buttons.last();
        bar->setValue(kill->y() + kill->height() / 2 - scene.page->viewport()->height());
        const int clickedAt = bar->value();
        scene.first->setFocus();
        QTest::mouseClick(scene.window.windowHandle(), Qt::LeftButton, {},
                          kill->mapTo(&scene.window, QPoint(kill->width() / 2, 2)));
        QCOMPARE(QApplication::focusWidget(), kill);
        QCOMPARE(bar->value(), clickedAt);
    }
};

QTEST_MAIN(ScrollAreaTabStopsTest)
#include "tst_scrollareatabstops.moc"
