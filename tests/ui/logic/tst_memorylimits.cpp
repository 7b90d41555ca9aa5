/*
 * Checks the arithmetic that turns a machine's memory and the stored settings into slider limits,
 * preset buttons, start values and texts, all in megabytes. Results feed one another: the presets
 * are cut off at the ceiling worked out from the RAM, and the starting minimum is bounded by the
 * starting maximum, so the maximum has to be worked out first. Each test takes its inputs and
 * expected values from the table slot before it.
 */
#include "ui/logic/MemoryLimits.h"

#include <QTest>

using namespace Qt::StringLiterals;

class MemoryLimitsTest : public QObject
{
    Q_OBJECT

private slots:
    void ceilingAndPresetsFollowTheMachine_data()
    {
        QTest::addColumn<qint64>("ram");
        QTest::addColumn<int>("ceiling");
        QTest::addColumn<QList<int>>("presets");
        // A RAM of 0 means the size is not known and gives a fixed ceiling of 8192.
        QTest::newRow("unknown") << qint64(0) << 8192 << QList<int>{2048, 4096, 6144, 8192};
        QTest::newRow("4 GB") << qint64(4096) << 3072 << QList<int>{2048};
        // The rows fit three quarters of the RAM, rounded down: 6000 gives 4500, which becomes
        // 4096. The presets are those not above the ceiling.
        QTest::newRow("6000 MB") << qint64(6000) << 4096 << QList<int>{2048, 4096};
        QTest::newRow("2000 MB, raised to 2 GB") << qint64(2000) << 2048 << QList<int>{2048};
        QTest::newRow("16 GB") << qint64(16384) << 12288
                               << QList<int>{2048, 4096, 6144, 8192, 12288};
        QTest::newRow("64 GB, capped at 32 GB")
            << qint64(65536) << 32768 << QList<int>{2048, 4096, 6144, 8192, 12288};
    }
    void ceilingAndPresetsFollowTheMachine()
    {
        QFETCH(qint64, ram);
        const int ceiling = MemoryLimits::ceilingMb(ram);
        QTEST(ceiling, "ceiling");
        QTEST(MemoryLimits::presetsMb(ceiling), "presets");
    }

    void slidersStopOnTheirSteps_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("minimum");
        // The maximum moves in steps of 512 and the minimum in steps of 256: 3000 / 512 is 5.86,
        // so 6 steps or 3072, and 3000 / 256 is 11.72, so 12 steps, also 3072.
        QTest::newRow("5.86 steps rounds up") << 3000 << 3072 << 3072;
        QTest::newRow("below the half stays down") << 2300 << 2048 << 2304;
        QTest::newRow("a half goes up") << 2304 << 2560 << 2304;
        QTest::newRow("nothing is raised to the floor") << 0 << 1024 << 256;
    }
    void slidersStopOnTheirSteps()
    {
        QFETCH(int, value);
        QTEST(MemoryLimits::snapMaximum(value), "maximum");
        QTEST(MemoryLimits::snapMinimum(value), "minimum");
    }

    // Stored values outside the sliders show clamped to them.
    void storedValuesStartInRange_data()
    {
        QTest::addColumn<int>("storedMax");
        QTest::addColumn<int>("storedMin");
        QTest::addColumn<int>("ceiling");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("minimum");
        // A stored maximum goes down to its step, 5000 to 4608, where snapMaximum would round to
        // the nearer 5120.
        QTest::newRow("off the steps") << 5000 << 300 << 12288 << 4608 << 256;
        QTest::newRow("above the ceiling") << 40000 << 20000 << 8192 << 8192 << 8192;
        QTest::newRow("below the floors") << 512 << 100 << 8192 << 1024 << 256;
        // The minimum is held to the maximum just worked out, so 3000 becomes 2048.
        QTest::newRow("minimum above maximum") << 2048 << 3000 << 8192 << 2048 << 2048;
    }
    void storedValuesStartInRange()
    {
        QFETCH(int, storedMax);
        QFETCH(int, storedMin);
        QFETCH(int, ceiling);
        const int maximum = MemoryLimits::initialMaximum(storedMax, ceiling);
        QTEST(maximum, "maximum");
        QTEST(MemoryLimits::initialMinimum(storedMin, maximum), "minimum");
    }

    void amountsRead_data()
    {
        QTest::addColumn<int>("megabytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("512") << 512 << u"512 MB"_s;
        QTest::newRow("1023") << 1023 << u"1023 MB"_s;
        // Gigabytes start at exactly 1024, and a decimal appears only when needed: 1536 / 1024
        // reads 1.5, 12288 / 1024 reads 12.
        QTest::newRow("1024") << 1024 << u"1 GB"_s;
        QTest::newRow("1536") << 1536 << u"1.5 GB"_s;
        QTest::newRow("2560") << 2560 << u"2.5 GB"_s;
        QTest::newRow("12288") << 12288 << u"12 GB"_s;
    }
    void amountsRead()
    {
        QFETCH(int, megabytes);
        QTEST(MemoryLimits::memoryText(megabytes), "text");
    }
};

QTEST_GUILESS_MAIN(MemoryLimitsTest)
#include "tst_memorylimits.moc"
