// Where the main window opens on screens of every size and scale, without a screen.
#include "ui/logic/WindowGeometry.h"

#include <QTest>

class WindowGeometryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitsTheScreen_data()
    {
        QTest::addColumn<QRect>("available"); // logical pixels, without the task bar
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QSize>("minimum");
        // A 1920x1200 screen at 200 %: 960x600 logical, 24 of them taken by the task bar.
        QTest::newRow("1920x1200 at 200 %")
            << QRect(0, 0, 960, 576) << QSize(944, 536) << QSize(944, 536);
        QTest::newRow("1920x1080 at 100 %")
            << QRect(0, 0, 1920, 1040) << QSize(1180, 740) << QSize(960, 640);
        QTest::newRow("1920x1080 at 150 %")
            << QRect(0, 0, 1280, 693) << QSize(1180, 653) << QSize(960, 640);
        QTest::newRow("1366x768 at 100 %")
            << QRect(0, 0, 1366, 728) << QSize(1180, 688) << QSize(960, 640);
        QTest::newRow("1280x720 at 125 %")
            << QRect(0, 0, 1024, 544) << QSize(1008, 504) << QSize(960, 504);
        QTest::newRow("2560x1440 at 125 %")
            << QRect(0, 0, 2048, 1120) << QSize(1180, 740) << QSize(960, 640);
        QTest::newRow("3840x2160 at 300 %")
            << QRect(0, 0, 1280, 704) << QSize(1180, 664) << QSize(960, 640);
        QTest::newRow("second screen left of the first")
            << QRect(-1920, 0, 1920, 1040) << QSize(1180, 740) << QSize(960, 640);
        QTest::newRow("task bar on the left")
            << QRect(48, 0, 912, 600) << QSize(896, 560) << QSize(896, 560);
        QTest::newRow("no screen known")
            << QRect() << QSize(1180, 740) << QSize(960, 640);
    }

    // Catches a window that opens larger than its screen, one whose minimum the screen cannot
    // hold, and one placed partly off the screen's available area.
    void fitsTheScreen()
    {
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QFETCH(QSize, minimum);
        const WindowGeometry geometry = windowGeometryFor(available);
        QCOMPARE(geometry.size, size);
        QCOMPARE(geometry.minimum, minimum);
        if (available.isEmpty())
            return;
        const QRect withDecoration(geometry.framePosition,
                                   geometry.size + windowDecorationAllowance());
        QVERIFY(available.contains(withDecoration));
        // Centred: the room left and right differs by a pixel at most.
        QVERIFY(qAbs((withDecoration.left() - available.left())
                     - (available.right() - withDecoration.right()))
                <= 1);
    }
};

QTEST_APPLESS_MAIN(WindowGeometryTest)
#include "tst_windowgeometry.moc"
