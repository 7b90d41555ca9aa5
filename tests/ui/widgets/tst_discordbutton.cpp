/*
 * Paints the button alone under each pairing of its two flags and reads one pixel where the status
 * dot sits, to tell whether a dot is drawn and in which colour.
 */
#include "TestEnvironment.h"
#include "WidgetPicture.h"
#include "ui/theme/Palette.h"
#include "ui/widgets/DiscordButton.h"

#include <QImage>
#include <QTest>

class DiscordButtonTest : public QObject
{
    Q_OBJECT

private slots:
    void dotShowsTheLinkState_data();
    void dotShowsTheLinkState();
};

void DiscordButtonTest::dotShowsTheLinkState_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<bool>("pending");
    QTest::addColumn<QColor>("dot"); // invalid: no dot
    QTest::newRow("neither") << false << false << QColor();
    QTest::newRow("linked") << true << false << successColor;
    QTest::newRow("pending") << false << true << warningColor;
    QTest::newRow("pending wins over linked") << true << true << warningColor;
}

void DiscordButtonTest::dotShowsTheLinkState()
{
    QFETCH(bool, linked);
    QFETCH(bool, pending);
    QFETCH(QColor, dot);
    DiscordButton button;
    button.linked = linked;
    button.pending = pending;
    // The sample point below is an absolute position, so it means the dot only while the button
    // keeps this size.
    QCOMPARE(button.size(), QSize(36, 36));
    // Pixel (26, 26) spans 26 to 27 on both axes and so touches the dot's centre, clear of its
    // blended edge; that allows an exact colour match.
    const QColor centre = paintedAlone(button).pixelColor(26, 26); // the dot is centred on (27, 27)
    if (dot.isValid())
        QCOMPARE(centre.rgba(), dot.rgba());
    else
        QVERIFY(centre != successColor && centre != warningColor);
}

QTEST_MAIN(DiscordButtonTest)
#include "tst_discordbutton.moc"
