// The home page's hero: the skin on its floor and the hint under them.
#include "WindowFixture.h"
#include "ui/widgets/NightSky.h"
#include "ui/widgets/SkinView.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/pages/HomePage.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

// Shows a real home window at each size from the data rows and compares the laid-out geometry of
// the hint, the skin view and the floor rings. Every row builds its own fixture and window, so no
// layout carries over.
class HomeHeroTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hintStandsClearOfTheFloor_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("default size") << QSize(1180, 740);
        QTest::newRow("minimum size") << QSize(960, 640);
    }

    // The hint sits under the skin, fully on the hero card, and never on the floor's rings.
    void hintStandsClearOfTheFloor()
    {
        QFETCH(QSize, size);
        WindowFixture fixture;
        HomeWindow window;
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Fails if the window didn't keep the row's size, since the checks below would then
        // measure another layout.
        QCOMPARE(window.size(), size);
        auto *hint = window.findChild<QLabel *>(u"halvoranHint"_s);
        QVERIFY(hint);
        QWidget *sky = window.homePage()->skinView()->parentWidget();
        // Sharing a parent puts both geometries in the same coordinates, so they compare without
        // mapping.
        QCOMPARE(hint->parentWidget(), sky);
        QVERIFY(hint->isVisible());

        const QRect view = window.homePage()->skinView()->geometry();
        const QRectF rings = NightSky::floorRingBounds(view);
        const QRect text = hint->geometry();
        QVERIFY2(!rings.intersects(QRectF(text)),
                 qPrintable(u"rings %1,%2 %3x%4; hint %5,%6 %7x%8"_s.arg(rings.x()).arg(rings.y())
                                .arg(rings.width()).arg(rings.height()).arg(text.x()).arg(text.y())
                                .arg(text.width()).arg(text.height())));
        // QRect's bottom() is top + height - 1: a view at 0 and 300 high ends at 299, so a hint at
        // 300 passes.
        QVERIFY(text.top() > view.bottom());
        QVERIFY(text.height() >= hint->sizeHint().height());
        QVERIFY(sky->rect().contains(text));
        // Integer centres round down, so one pixel of difference is allowed.
        QVERIFY(qAbs(text.center().x() - view.center().x()) <= 1);
    }
};

QTEST_MAIN(HomeHeroTest)
#include "tst_homehero.moc"
