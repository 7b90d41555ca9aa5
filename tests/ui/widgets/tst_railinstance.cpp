/*
 * Checks how a rail button presents one instance: dimmed when it cannot run, named and described
 * as text, dotted while running, and animated when checked. The tests build their record with
 * instance(), hand it to a RailInstance and then read its accessors, its fields or single pixels
 * of paintedAlone(). The dot and the dimming are compared at once, while the check animation is
 * waited for.
 */
#include "TestEnvironment.h"
#include "core/InstanceRecord.h"
#include "WidgetPicture.h"
#include "ui/widgets/RailInstance.h"

#include <QImage>
#include <QTest>

namespace {

// The id is the name in lower case, so Skyblock becomes skyblock; toolTipEscapesButNameDoesNot()
// relies on that when it compares instanceId. The pending flag keeps its default, and a test that
// needs it sets it afterwards.
Instances::Info instance(const QString &name, const QString &loader, bool isMain = false)
{
    Instances::Info info;
    info.id = name.toLower();
    info.name = name;
    info.mcVersion = QStringLiteral("1.20.1");
    info.loader = loader;
    info.iconKey = QStringLiteral("letter");
    info.isMain = isMain;
    return info;
}

} // namespace

class RailInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    void dimsWhatCannotRun_data();
    void dimsWhatCannotRun();
    void toolTipEscapesButNameDoesNot();
    void pendingInstanceSaysWhereItComesFrom();
    void runningDrawsTheDot();
    void checkAnimatesOnToggle();

private:
    TestEnvironment m_environment; // keeps icon and instance files out of the user's
};

void RailInstanceTest::dimsWhatCannotRun_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<bool>("isMain");
    QTest::addColumn<bool>("dimmed");
    QTest::newRow("fabric") << QStringLiteral("fabric") << false << false;
    QTest::newRow("vanilla") << QStringLiteral("vanilla") << false << false;
    QTest::newRow("forge") << QStringLiteral("forge") << false << true;
    QTest::newRow("unknown") << QStringLiteral("unknown") << false << true;
    // Being the main instance outweighs the loader: the same forge that dims an ordinary instance
    // leaves this one at full strength.
    QTest::newRow("main with forge") << QStringLiteral("forge") << true << false;
}

void RailInstanceTest::dimsWhatCannotRun()
{
    QFETCH(QString, loader);
    QFETCH(bool, isMain);
    QFETCH(bool, dimmed);
    RailInstance button(instance(QStringLiteral("Skyblock"), loader, isMain));
    QCOMPARE(button.isUnsupported(), dimmed);
    // The icon's middle is opaque when drawn at full opacity.
    const int alpha = paintedAlone(button).pixelColor(24, 30).alpha();
    // Full opacity must give exactly 255, while a dimmed icon has to stay below 140, about 55 % of
    // it. The gap between the two keeps a slightly faded icon from passing as either.
    QVERIFY2(dimmed ? alpha < 140 : alpha == 255, qPrintable(QString::number(alpha)));
}

void RailInstanceTest::toolTipEscapesButNameDoesNot()
{
    RailInstance button(instance(QStringLiteral("<Test> & co"), QStringLiteral("fabric")));
    QVERIFY(button.toolTip().startsWith(QStringLiteral("<b>&lt;Test&gt; &amp; co</b><br>")));
    QCOMPARE(button.accessibleName(), QStringLiteral("<Test> & co"));
    QCOMPARE(button.instanceId, QStringLiteral("<test> & co"));
}

void RailInstanceTest::pendingInstanceSaysWhereItComesFrom()
{
    Instances::Info info = instance(QStringLiteral("Old world"), QStringLiteral("fabric"));
    RailInstance button(info);
    QVERIFY(!button.toolTip().contains(QStringLiteral("old launcher")));
    info.pending = true;
    // The record is applied to a button that already exists, so the tool tip has to be rebuilt
    // here and not only in the constructor.
    button.applyInfo(info);
    QVERIFY(button.toolTip().endsWith(
        QStringLiteral("<br><span style='color:#a0a1aa'>From your old launcher · copied on first Play</span>")));
}

void RailInstanceTest::runningDrawsTheDot()
{
    RailInstance button(instance(QStringLiteral("Skyblock"), QStringLiteral("fabric")));
    QVERIFY(paintedAlone(button).pixelColor(38, 38) != QColor(0x4a, 0xde, 0x80));
    button.running = true;
    QCOMPARE(paintedAlone(button).pixelColor(38, 38), QColor(0x4a, 0xde, 0x80));
}

void RailInstanceTest::checkAnimatesOnToggle()
{
    RailInstance button(instance(QStringLiteral("Skyblock"), QStringLiteral("fabric")));
    QVERIFY(button.isCheckable());
    button.setChecked(true);
    // The value moves over time after the toggle, so the macro keeps running the event loop until
    // it arrives; a plain comparison would read it too early.
    QTRY_COMPARE(button.check.value, 1.0);
    button.setChecked(false);
    QTRY_COMPARE(button.check.value, 0.0);
}

QTEST_MAIN(RailInstanceTest)
#include "tst_railinstance.moc"
