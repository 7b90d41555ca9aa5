// Which lines of a launch-check log the first tour replays into its console pictures.
#include "selftest/MockLogReplay.h"

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

// Passes log text through an in-memory device to replayedGameLines and compares the returned list
// with the expected lines, in order. The rows cover which lines are kept, how the tag and player
// name are rewritten, and the cap on the count.
class MockLogReplayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replayed_data()
    {
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<QStringList>("lines");
        // The first line has no GAME tag and drops out. The authlib line is kept although it
        // carries no timestamp.
        QTest::newRow("timestamped and game lines, player renamed")
            << QByteArray("LAUNCH_SMOKE instance=halvoran\n"
                          "GAME [12:00:01] [main/INFO]: Setting user: HalvoranTest\n"
                          "GAME com.mojang.authlib.Agent ready\n")
            << QStringList{u"[12:00:01] [main/INFO]: Setting user: Kai"_s,
                           u"com.mojang.authlib.Agent ready"_s};
        // The reload line has a valid timestamp and is still dropped, so a stamp alone does not
        // qualify a line.
        QTest::newRow("stack traces and reloads dropped")
            << QByteArray("GAME at net.minecraft.Main.main(Main.java:1)\n"
                          "GAME Caused by: java.lang.Error\n"
                          "GAME [12:00:02] [Render/INFO]: Reloading ResourceManager: vanilla\n"
                          "GAME [12:00:03] [Render/INFO]: Loaded\n")
            << QStringList{u"[12:00:03] [Render/INFO]: Loaded"_s};
        QTest::newRow("untimed, lower-case tag or short stamp dropped")
            << QByteArray("GAME plain output\ngame [12:00:04] x\nGAME [1:00:04] x\n")
            << QStringList();
        // Six lines qualify; the first five are kept in log order and "f" is left out.
        QTest::newRow("lines are trimmed, at most five")
            << QByteArray("  GAME [00:00:01] a  \nGAME [00:00:02] b\nGAME [00:00:03] c\n"
                          "GAME [00:00:04] d\nGAME [00:00:05] e\nGAME [00:00:06] f\n")
            << QStringList{u"[00:00:01] a"_s, u"[00:00:02] b"_s, u"[00:00:03] c"_s,
                           u"[00:00:04] d"_s, u"[00:00:05] e"_s};
        QTest::newRow("UTF-8 kept")
            << QByteArray("GAME [00:00:01] Grüße\n") << QStringList{u"[00:00:01] Grüße"_s};
    }

    void replayed()
    {
        QFETCH(QByteArray, log);
        // QBuffer works on the array it is given without copying it, so log must outlive the
        // buffer.
        QBuffer buffer(&log);
        QVERIFY(buffer.open(QIODevice::ReadOnly | QIODevice::Text));
        // QTEST fetches the expected value itself, so its column name must match the one added in
        // replayed_data.
        QTEST(replayedGameLines(buffer, u"Kai"_s), "lines");
    }
};

QTEST_GUILESS_MAIN(MockLogReplayTest)
#include "tst_mocklogreplay.moc"
