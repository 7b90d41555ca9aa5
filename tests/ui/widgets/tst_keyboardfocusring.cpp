// The focus ring: shown for keyboard focus on every kind of control, in colours that stand out
// from the theme's backgrounds, and never left behind by the mouse.
#include "ui/theme/Palette.h"
#include "ui/theme/StyleSheets.h"
#include "ui/widgets/KeyboardFocusRing.h"
#include "ui/widgets/PlayButton.h"
#include "ui/widgets/RailButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using MakeControl = std::function<QWidget *(QWidget *parent)>;

// Gives relative luminance from 0 for black to 1 for white: each channel is made linear, then
// weighted, and the three weights add up to 1. Alpha plays no part, so a translucent colour counts
// as if it were opaque.
double luminance(const QColor &colour)
{
    // Undoes the sRGB curve for a channel between 0 and 1, with a straight line near black and a
    // power above it. A channel of 0.5 comes out near 0.214, so averaging the raw values would
    // misjudge how bright a colour looks.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
           + 0.0722 * channel(colour.blueF());
}

// The ratio runs from 1 for equal colours to 21 for black on white (1.05 / 0.05). The lighter
// colour goes on top whichever argument it is, so the order doesn't matter, and the 0.05 keeps the
// divisor above zero.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A themed window: a starting button, the control, a button after it.
struct Scene {
    // The maker is called with the window as parent, so the control's geometry is in the window's
    // coordinates, which the pixel checks rely on. Every scene calls install() again, so repeated
    // installs in one process must work.
    explicit Scene(const MakeControl &make)
    {
        window.setObjectName(u"halvoranHome"_s);
        window.setStyleSheet(homeStyleSheet());
        window.setPalette(darkPalette());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(16);
        first = new QPushButton(u"First"_s, &window);
        first->setObjectName(u"halvoranSecondary"_s);
        layout->addWidget(first);
        control = make(&window);
        // Lets both Tab and a click reach whatever the maker returned. A plain QWidget takes no
        // focus by default.
        control->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(control, 0, Qt::AlignLeft);
        last = new QPushButton(u"Last"_s, &window);
        layout->addWidget(last);
        window.resize(480, 360);
        window.show();
        KeyboardFocusRing::install();
    }

    // Keyboard focus needs an active window: without one hasFocus() stays false and the tests
    // would fail for a reason unrelated to the ring. Gives false if the window isn't active before
    // the wait times out, so callers verify the result.
    bool activate()
    {
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // Owns the other three through Qt's parent links, so these pointers are never deleted here. A
    // test that deletes the control itself has to clear the pointer.
    QWidget window;
    QPushButton *first = nullptr;
    QWidget *control = nullptr;
    QPushButton *last = nullptr;
};

} // namespace

// The ring is asked for through static calls, not through a scene, so each test clicks with the
// mouse once its window is active and goes on from that known state.
class KeyboardFocusRingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The makers are only stored here and run later inside Scene, so no widget exists while the
    // table is filled. Wrapping each lambda in MakeControl gives every row the column's type; a
    // bare lambda has a type of its own and wouldn't match.
    void ringsEveryControl_data()
    {
        QTest::addColumn<MakeControl>("make");
        QTest::newRow("themed button") << MakeControl([](QWidget *parent) -> QWidget * {
            auto *button = new QPushButton(u"Save"_s, parent);
            button->setObjectName(u"halvoranPrimary"_s);
            return button;
        });
        QTest::newRow("painted play button") << MakeControl([](QWidget *parent) -> QWidget * {
            return new PlayButton(parent);
        });
        QTest::newRow("rail button") << MakeControl([](QWidget *parent) -> QWidget * {
            auto *button = new RailButton(u"Library"_s, u"grid"_s, parent);
            button->setObjectName(u"halvoranNav"_s);
            return button;
        });
        QTest::newRow("slider") << MakeControl([](QWidget *parent) -> QWidget * {
            auto *slider = new QSlider(Qt::Horizontal, parent);
            slider->setFixedWidth(240);
            return slider;
        });
        QTest::newRow("list") << MakeControl([](QWidget *parent) -> QWidget * {
            auto *list = new QListWidget(parent);
            list->addItems({u"Survival"_s, u"Creative"_s});
            list->setFixedSize(240, 80);
            return list;
        });
        QTest::newRow("line edit") << MakeControl([](QWidget *parent) -> QWidget * {
            return new QLineEdit(parent);
        });
    }

    // Catches a control whose keyboard focus is invisible or faint: Tab onto it shows the ring
    // around it, and the ring's light line stands out from the background by at least 3:1.
    void ringsEveryControl()
    {
        QFETCH(MakeControl, make);
        Scene scene(make);
        QVERIFY(scene.activate());
        // Focus reaches the first button by mouse and shows no ring, so a ring found after the Tab
        // can only come from the Tab.
        QTest::mouseClick(scene.first, Qt::LeftButton);
        QVERIFY(!KeyboardFocusRing::shownRing());
        QTest::keyClick(scene.first, Qt::Key_Tab);
        QTRY_VERIFY(scene.control->hasFocus());
        QWidget *ring = KeyboardFocusRing::shownRing();
        QVERIFY(ring);
        // A shared parent puts both geometries in the same coordinates; without that the
        // comparisons below would mean nothing.
        QCOMPARE(ring->parentWidget(), scene.control->parentWidget());
        QVERIFY(ring->geometry().contains(scene.control->geometry()));
        // contains() also accepts an equal rectangle, so this asks for a ring that reaches beyond
        // the control on at least one side.
        QVERIFY(ring->geometry() != scene.control->geometry());

        const QImage image = scene.window.grab().toImage();
        const QRect edge = scene.control->geometry();
        const qreal ratio = image.devicePixelRatio();
        // Takes window coordinates and scales them to the image's device pixels: at ratio 2, x =
        // 100 reads column 200.
        const auto pixel = [&image, ratio](int x, int y) {
            return image.pixelColor(QPoint(qRound(x * ratio), qRound(y * ratio)));
        };
        // Halfway along the top edge, away from any rounded corner.
        const int x = edge.center().x();
        const QColor line = pixel(x, edge.top() - 3);
        // The layout's spacing of 16 keeps the button above clear of this row, so 8 pixels up
        // reads the window's own background, while 3 pixels up is where the ring's line is
        // expected.
        const QColor background = pixel(x, edge.top() - 8);
        QVERIFY2(contrast(line, background) >= 3.0,
                 qPrintable(u"ring %1 on %2"_s.arg(line.name(), background.name())));
    }

    void ringKeepsOffACheckBoxIndicator_data()
    {
        QTest::addColumn<int>("width");
        // 0 leaves the box at the width the layout gives it; a positive width is fixed. 420 still
        // fits the 432 pixels between the margins (480 less twice 24).
        QTest::newRow("as wide as its label") << 0;
        QTest::newRow("laid out wider, as in a card") << 420;
    }

    // Catches the ring's round end drawn over a check box's indicator: the indicator looks the
    // same with the ring round the box as without it.
    void ringKeepsOffACheckBoxIndicator()
    {
        QFETCH(int, width);
        Scene scene([width](QWidget *parent) -> QWidget * {
            auto *box = new QCheckBox(u"Use custom memory for this instance"_s, parent);
            // Checked, so the comparison covers the mark as well as the empty square.
            box->setChecked(true);
            if (width > 0)
                box->setFixedWidth(width);
            return box;
        });
        QVERIFY(scene.activate());
        QTest::mouseClick(scene.first, Qt::LeftButton);
        QTest::keyClick(scene.first, Qt::Key_Tab);
        QTRY_VERIFY(scene.control->hasFocus());
        QWidget *ring = KeyboardFocusRing::shownRing();
        QVERIFY(ring);
        auto *box = static_cast<QCheckBox *>(scene.control);
        // initFrom() fills in what any widget has, such as rectangle, state and font; the text
        // belongs to the button and is copied by hand.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        // The style answers in the box's own coordinates; adding the box's position moves the
        // rectangle into the window's, where the ring and the grabbed images are measured.
        const QRect indicator = box->style()
                                    ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
                                    .translated(box->pos());
        // The ring widget lies over the indicator, so the comparison below has something to catch.
        QVERIFY(ring->geometry().contains(indicator));

        const QImage ringed = scene.window.grab().toImage();
        // Only the ring goes; the box keeps its focus, so the two pictures differ by the ring
        // alone.
        ring->hide();
        const QImage bare = scene.window.grab().toImage();
        const qreal ratio = ringed.devicePixelRatio();
        // The indicator's rounded square (radius 5), less the half pixel where antialiased
        // edges meet.
        QPainterPath shape;
        shape.addRoundedRect(QRectF(indicator).adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
        // Collects every differing spot instead of stopping at the first, so a failure tells which
        // part of the indicator was drawn over.
        QStringList covered;
        for (int y = 0; y < ringed.height(); ++y) {
            for (int x = 0; x < ringed.width(); ++x) {
                // The pixel's middle in window coordinates: at ratio 2, column 41 lies at 20.75.
                const QPointF centre((x + 0.5) / ratio, (y + 0.5) / ratio);
                if (!shape.contains(centre))
                    continue;
                // The differences of the three channels are added up and a sum of 48 still passes:
                // 16 on each channel is let through, 17 on each makes 51 and is reported.
                const QColor a = ringed.pixelColor(x, y);
                const QColor b = bare.pixelColor(x, y);
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                        + std::abs(a.blue() - b.blue())
                    > 48)
                    covered.append(u"%1,%2"_s.arg(centre.x()).arg(centre.y()));
            }
        }
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(u' ')));
    }

    void keysShowTheRingOnlyWhenTheyMoveFocus_data()
    {
        QTest::addColumn<MakeControl>("make");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("ring");
        const MakeControl button([](QWidget *parent) -> QWidget * {
            return new QPushButton(u"Middle"_s, parent);
        });
        const MakeControl field([](QWidget *parent) -> QWidget * { return new QLineEdit(parent); });
        QTest::newRow("Tab") << button << int(Qt::Key_Tab) << true;
        QTest::newRow("Backtab") << button << int(Qt::Key_Backtab) << true;
        // A push button hands an arrow key on as a focus move, while a line edit keeps it for its
        // text cursor, hence the opposite result in the next row.
        QTest::newRow("arrow from a button") << button << int(Qt::Key_Right) << true;
        QTest::newRow("arrow in a text field") << field << int(Qt::Key_Left) << false;
        QTest::newRow("Space on a button") << button << int(Qt::Key_Space) << false;
    }

    // Catches a ring that a key shows without moving the focus: after a click, an arrow that
    // moves a text cursor or a key that presses the button leaves the clicked control ringless.
    void keysShowTheRingOnlyWhenTheyMoveFocus()
    {
        QFETCH(MakeControl, make);
        QFETCH(int, key);
        QFETCH(bool, ring);
        Scene scene(make);
        QVERIFY(scene.activate());
        QTest::mouseClick(scene.control, Qt::LeftButton);
        QVERIFY(scene.control->hasFocus());
        QTest::keyClick(scene.control, Qt::Key(key));
        QCOMPARE(bool(KeyboardFocusRing::shownRing()), ring);
        // One column serves both checks: the ring is expected exactly when the key took the focus
        // away from the clicked control.
        QCOMPARE(!scene.control->hasFocus(), ring);
    }

    void qtsOwnFocusMovesShowNoRing_data()
    {
        QTest::addColumn<QString>("move");
        QTest::newRow("clicked control disabled") << u"disable"_s;
        QTest::newRow("clicked control hidden with its page") << u"hide"_s;
        QTest::newRow("dialog focuses its first control") << u"dialog"_s;
    }

    // Catches a ring after mouse-only use: Qt hands the focus on with Tab's own reason when the
    // clicked control is disabled or hidden, and when a dialog opens.
    void qtsOwnFocusMovesShowNoRing()
    {
        QFETCH(QString, move);
        // A page with the control on it.
        Scene scene([](QWidget *parent) {
            auto *page = new QWidget(parent);
            (new QVBoxLayout(page))->addWidget(new QPushButton(u"Kill"_s, page));
            return page;
        });
        QVERIFY(scene.activate());
        // The scene's control is the whole page here; the button to click sits inside it.
        auto *clicked = scene.control->findChild<QPushButton *>();
        QTest::mouseClick(clicked, Qt::LeftButton);
        QVERIFY(clicked->hasFocus());
        // Made for every row but shown only for the dialog one. Declared after the scene, it is
        // destroyed before its parent window, which would otherwise delete an object on the stack.
        QDialog dialog(&scene.window);
        if (move == "disable"_L1) {
            clicked->setEnabled(false);
        } else if (move == "hide"_L1) {
            // Hides the page rather than the button, so the button loses its focus through its
            // parent.
            scene.control->hide();
        } else {
            auto *layout = new QVBoxLayout(&dialog);
            auto *name = new QLineEdit(&dialog);
            layout->addWidget(name);
            dialog.show();
            QApplication::setActiveWindow(&dialog);
            QVERIFY(QTest::qWaitForWindowActive(&dialog));
            QTRY_VERIFY(name->hasFocus());
        }
        // With nothing focused, the missing ring would prove nothing.
        QVERIFY(QApplication::focusWidget());
        QVERIFY(QApplication::focusWidget() != clicked);
        QVERIFY(!KeyboardFocusRing::shownRing());
    }

    // Catches a ring left behind: a mouse press ends it, the keyboard brings it back, and it
    // follows its control and goes with it.
    void followsTheKeyboardAlone()
    {
        Scene scene([](QWidget *parent) { return new QPushButton(u"Middle"_s, parent); });
        QVERIFY(scene.activate());
        QTest::mouseClick(scene.first, Qt::LeftButton);
        QVERIFY(scene.first->hasFocus());
        QVERIFY(!KeyboardFocusRing::shownRing());

        QTest::keyClick(scene.first, Qt::Key_Tab);
        QVERIFY(KeyboardFocusRing::shownRing());
        QTest::mouseClick(scene.last, Qt::LeftButton);
        QVERIFY(!KeyboardFocusRing::shownRing());
        QTest::keyClick(scene.last, Qt::Key_Backtab);
        QTRY_VERIFY(scene.control->hasFocus());
        QWidget *ring = KeyboardFocusRing::shownRing();
        QVERIFY(ring);

        scene.control->setFixedWidth(300);
        // The same ring widget has to follow the new width. Layout changes settle on later events,
        // so the check is retried.
        QTRY_VERIFY(ring->geometry().contains(scene.control->geometry()));
        // A hidden or deleted control hands focus on; the ring goes with the focus or away.
        const auto ringsFocusOrNothing = [] {
            // Comparing geometries works because the buttons that can take the focus here are all
            // direct children of the window, as the ring is.
            QWidget *shown = KeyboardFocusRing::shownRing();
            QWidget *focus = QApplication::focusWidget();
            return !shown || (focus && shown->geometry().contains(focus->geometry()));
        };
        scene.control->hide();
        QVERIFY(ringsFocusOrNothing());
        scene.control->show();
        // No mouse press has come since the Backtab, so focus given with Tab's reason is expected
        // to bring the ring, even without a key.
        scene.control->setFocus(Qt::TabFocusReason);
        QVERIFY(KeyboardFocusRing::shownRing());
        delete scene.control;
        scene.control = nullptr;
        QVERIFY(ringsFocusOrNothing());
    }
};

QTEST_MAIN(KeyboardFocusRingTest)
#include "tst_keyboardfocusring.moc"
