// What start-up reads of the raw arguments before the application object exists.
#include "TestEnvironment.h"
#include "app/PreScan.h"

#include <QTest>

using namespace Qt::StringLiterals;

// These slots call PreScan directly in the test process, so its effect on environment variables
// can be read back with qgetenv. Each slot therefore puts the variables it checks into a known
// state before the call.
class PreScanTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mockShots_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("ramBefore"); // empty: unset
        QTest::addColumn<QByteArray>("mock");      // empty: unset
        QTest::addColumn<QByteArray>("ram");
        QTest::newRow("separate argument")
            << QStringList{u"launcher"_s, u"--mock-shots"_s, u"shots"_s} << QByteArray()
            << QByteArray("1") << QByteArray("18432");
        // A memory size that is already set wins over the default of 18432: 4096 goes in and 4096
        // must come out.
        QTest::newRow("memory set before keeps its value")
            << QStringList{u"launcher"_s, u"--mock-shots"_s, u"shots"_s} << QByteArray("4096")
            << QByteArray("1") << QByteArray("4096");
        QTest::newRow("with an equals sign") << QStringList{u"launcher"_s, u"--mock-shots=shots"_s}
                                             << QByteArray() << QByteArray("1")
                                             << QByteArray("18432");
        // Option names are matched with their letter case, so --Mock-Shots must set neither
        // variable.
        QTest::newRow("other letter case") << QStringList{u"launcher"_s, u"--Mock-Shots"_s, u"x"_s}
                                           << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("absent") << QStringList{u"launcher"_s, u"--smoke"_s} << QByteArray()
                                << QByteArray() << QByteArray();
    }

    void mockShots()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, ramBefore);
        TestEnvironment environment;
        // The shell that runs the tests may have set this variable. Without the reset, the rows
        // that expect it unset could fail, and the others could pass without applyMockShots doing
        // anything.
        environment.unset("HALVORAN_MOCK");
        if (ramBefore.isEmpty())
            environment.unset("HALVORAN_MOCK_RAM_MB");
        else
            environment.set("HALVORAN_MOCK_RAM_MB", ramBefore);
        PreScan::applyMockShots(arguments);
        // qgetenv returns an empty array for an unset variable, which is why an empty column can
        // stand for "unset".
        QTEST(qgetenv("HALVORAN_MOCK"), "mock");
        QTEST(qgetenv("HALVORAN_MOCK_RAM_MB"), "ram");
    }

    void mockShotsReachNoRealService_data()
    {
        QTest::addColumn<QByteArray>("baseBefore"); // empty: unset
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("offline"); // empty: unset
        // Without a services base, the call must supply a local address and switch the lists to
        // offline. With one, as in the next row, it must keep the address and leave the offline
        // variable unset.
        QTest::newRow("no fakes: closed port, offline lists")
            << QByteArray() << QByteArray("http://127.0.0.1:9") << QByteArray("1");
        QTest::newRow("fakes: kept, online")
            << QByteArray("http://127.0.0.1:4242") << QByteArray("http://127.0.0.1:4242")
            << QByteArray();
    }

    // A tour run from a shell without fakes would otherwise reach the real services.
    void mockShotsReachNoRealService()
    {
        QFETCH(QByteArray, baseBefore);
        TestEnvironment environment;
        // Cleared first, so that a value found after the call was set by the call.
        environment.unset("HALVORAN_MOCK_OFFLINE");
        if (baseBefore.isEmpty())
            environment.unset("HALVORAN_SERVICES_BASE");
        else
            environment.set("HALVORAN_SERVICES_BASE", baseBefore);
        PreScan::applyMockShots({u"launcher"_s, u"--mock-shots"_s, u"shots"_s});
        QTEST(qgetenv("HALVORAN_SERVICES_BASE"), "base");
        QTEST(qgetenv("HALVORAN_MOCK_OFFLINE"), "offline");
    }

    void roadsWithoutWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("withoutWindow");
        QTest::newRow("normal use") << QStringList() << false;
        QTest::newRow("window capture") << QStringList{u"--capture-home"_s, u"x.png"_s} << false;
        QTest::newRow("smoke test") << QStringList{u"--smoke"_s} << false;
        QTest::newRow("help") << QStringList{u"--help"_s} << true;
        QTest::newRow("short help") << QStringList{u"-h"_s} << true;
        // A command line that cannot be parsed ends in an error message, so it counts as a road
        // without a window, as does the missing value below.
        QTest::newRow("unknown option") << QStringList{u"--bogus"_s} << true;
        QTest::newRow("missing value") << QStringList{u"--dir"_s} << true;
        // Skin capture decides the outcome here even though --smoke, which needs a window by
        // itself, comes first.
        QTest::newRow("skin capture with smoke")
            << QStringList{u"--smoke"_s, u"--capture-skin"_s, u"p"_s} << true;
        QTest::newRow("listing") << QStringList{u"--instances-only"_s} << true;
        QTest::newRow("import only") << QStringList{u"--legacy-import-only"_s} << true;
    }

    void roadsWithoutWindow()
    {
        QFETCH(QStringList, arguments);
        // The program name is put in front because the raw argument list starts with it. In the
        // "normal use" row it is the sole entry.
        QTEST(PreScan::takesRoadWithoutWindow(QStringList{u"launcher"_s} + arguments),
              "withoutWindow");
    }
};

QTEST_GUILESS_MAIN(PreScanTest)
#include "tst_prescan.moc"
