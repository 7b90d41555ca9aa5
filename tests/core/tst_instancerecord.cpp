// The readers that turn an instance folder's files into a record.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/InstanceRecord.h"
#include "core/LegacyFolder.h"

#include <QTest>

using namespace Qt::StringLiterals;
using InstanceFixtures::pack;

// Checks how the settings file, the pack file and the folder layout of an instance end up in a
// record. Most tests are tables: each row holds a file's content or a set of folders with the
// expected fields, and the test writes it into a fresh environment, runs one reader and compares.
// The readers report no errors here, so bad or absent input shows as a default value: 0, an empty
// text or "unknown".
class InstanceRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A value out of range becomes 0, not the nearest limit. Memory and window size each need
    // their own gate line set to true.
    void launchSettingsAreGatedAndClamped_data()
    {
        QTest::addColumn<QByteArray>("cfg");
        QTest::addColumn<int>("minMb");
        QTest::addColumn<int>("maxMb");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");

        QTest::newRow("no gates") << QByteArray("MinMemAlloc=1024\nMaxMemAlloc=4096\n"
                                                "MinecraftWinWidth=1280\nMinecraftWinHeight=720\n")
                                  << 0 << 0 << 0 << 0;
        // The gate must read exactly "true"; neither "True" nor "1" opens it.
        QTest::newRow("gate True is no gate")
            << QByteArray("OverrideMemory=True\nMaxMemAlloc=4096\nOverrideWindow=1\n"
                          "MinecraftWinWidth=1280\nMinecraftWinHeight=720\n")
            << 0 << 0 << 0 << 0;
        QTest::newRow("both in range")
            << QByteArray("OverrideMemory=true\nMinMemAlloc=1024\nMaxMemAlloc=4096\n") << 1024
            << 4096 << 0 << 0;
        // One above the largest maximum drops the maximum alone; the minimum of 1024 stays, as
        // there is no maximum left to exceed.
        QTest::newRow("maximum above range")
            << QByteArray("OverrideMemory=true\nMinMemAlloc=1024\nMaxMemAlloc=65537\n") << 1024 << 0
            << 0 << 0;
        // When the two contradict each other the maximum wins: 2048 stays and the minimum of 4096
        // becomes 0.
        QTest::newRow("minimum above maximum")
            << QByteArray("OverrideMemory=true\nMinMemAlloc=4096\nMaxMemAlloc=2048\n") << 0 << 2048
            << 0 << 0;
        QTest::newRow("minimum below 128")
            << QByteArray("OverrideMemory=true\nMinMemAlloc=100\nMaxMemAlloc=2048\n") << 0 << 2048
            << 0 << 0;
        // The accepted maximum runs from 512 to 65536 with both ends included; the rows for 511
        // and 65537 sit just outside.
        QTest::newRow("maximum 512")
            << QByteArray("OverrideMemory=true\nMaxMemAlloc=512\n") << 0 << 512 << 0 << 0;
        QTest::newRow("maximum 65536")
            << QByteArray("OverrideMemory=true\nMaxMemAlloc=65536\n") << 0 << 65536 << 0 << 0;
        QTest::newRow("maximum 511")
            << QByteArray("OverrideMemory=true\nMaxMemAlloc=511\n") << 0 << 0 << 0 << 0;
        // A unit after the digits spoils the whole value, so "4096MB" gives 0 and not 4096.
        QTest::newRow("not numbers")
            << QByteArray("OverrideMemory=true\nMinMemAlloc=1g\nMaxMemAlloc=4096MB\n") << 0 << 0
            << 0 << 0;
        // 4294971392 is 2^32 + 4096. Cut down to 32 bits it would become 4096 and pass the range
        // check, so the range must be checked on the full number.
        QTest::newRow("beyond 32 bits")
            << QByteArray("OverrideMemory=true\nMinMemAlloc=256\nMaxMemAlloc=4294971392\n") << 256
            << 0 << 0 << 0;
        // Width and height stand or fall together: the width of 300 is refused, and the height of
        // 720, fine by itself, goes with it.
        QTest::newRow("window too narrow")
            << QByteArray("OverrideWindow=true\nMinecraftWinWidth=300\nMinecraftWinHeight=720\n")
            << 0 << 0 << 0 << 0;
        QTest::newRow("window at the limits")
            << QByteArray("OverrideWindow=true\nMinecraftWinWidth=16384\nMinecraftWinHeight=240\n")
            << 0 << 0 << 16384 << 240;
    }

    void launchSettingsAreGatedAndClamped()
    {
        QFETCH(QByteArray, cfg);
        TestEnvironment environment;
        Instances::Info record;
        Instances::readOverrides(environment.writeFile(u"instance.cfg"_s, cfg), record);
        // QTEST compares with the named column of the current row, so the expected values need no
        // fetching.
        QTEST(record.minMemoryMb, "minMb");
        QTEST(record.maxMemoryMb, "maxMb");
        QTEST(record.windowWidth, "width");
        QTEST(record.windowHeight, "height");
    }

    void otherLaunchSettings_data()
    {
        QTest::addColumn<QByteArray>("cfg");
        QTest::addColumn<QStringList>("jvmArgs");
        QTest::addColumn<bool>("fullscreen");
        QTest::addColumn<QString>("loaderOverride");
        QTest::addColumn<QString>("server");

        // Quotes hold "-Dname=a b" together as one argument, and three quotes in a row stand for
        // one literal quote, so the last argument is q with a quote on each side.
        QTest::newRow("java arguments split like a command line")
            << QByteArray("OverrideJavaArgs=true\nJvmArgs=-Xss2m \"-Dname=a b\" \"\"\"q\"\"\"\n")
            << QStringList{u"-Xss2m"_s, u"-Dname=a b"_s, u"\"q\""_s} << false << QString()
            << QString();
        QTest::newRow("java arguments without their gate")
            << QByteArray("OverrideJavaArgs=yes\nJvmArgs=-Xss2m\n") << QStringList() << false
            << QString() << QString();
        // Fullscreen is read on its own, even when the window gate is explicitly false, unlike the
        // window's width and height.
        QTest::newRow("fullscreen without the window gate")
            << QByteArray("OverrideWindow=false\nFullscreen=true\n") << QStringList() << true
            << QString() << QString();
        QTest::newRow("fullscreen 1 is false")
            << QByteArray("Fullscreen=1\n") << QStringList() << false << QString() << QString();
        // The spaces around the value are trimmed, leaving "0.15.7".
        QTest::newRow("loader override needs no gate")
            << QByteArray("FabricLoaderOverride=  0.15.7 \n") << QStringList() << false
            << u"0.15.7"_s << QString();
        // The leading space goes, while the port stays part of the address text.
        QTest::newRow("server with its gate")
            << QByteArray(
                   "JoinServerOnLaunch=true\nJoinServerOnLaunchAddress= play.example:25565\n")
            << QStringList() << false << QString() << u"play.example:25565"_s;
        QTest::newRow("server without its gate")
            << QByteArray("JoinServerOnLaunch=TRUE\nJoinServerOnLaunchAddress=play.example\n")
            << QStringList() << false << QString() << QString();
    }

    void otherLaunchSettings()
    {
        QFETCH(QByteArray, cfg);
        TestEnvironment environment;
        Instances::Info record;
        Instances::readOverrides(environment.writeFile(u"instance.cfg"_s, cfg), record);
        QTEST(record.jvmArgs, "jvmArgs");
        QTEST(record.fullscreen, "fullscreen");
        QTEST(record.fabricLoaderOverride, "loaderOverride");
        QTEST(record.joinServerAddress, "server");
    }

    void packDecidesVersionAndLoader_data()
    {
        QTest::addColumn<QByteArray>("packJson"); // empty: no file
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("loaderVersion");

        QTest::newRow("fabric") << pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.15.0"_s)
                                << u"1.20.1"_s << u"fabric"_s << u"0.15.0"_s;
        QTest::newRow("game only") << pack(u"1.20.1"_s) << u"1.20.1"_s << u"vanilla"_s << QString();
        // The loader's version is still recorded, but without a game version the loader itself
        // counts as unknown.
        QTest::newRow("loader without the game") << QByteArray(
            R"({"components":[{"uid":"net.fabricmc.fabric-loader","version":"0.15.0"}]})")
                                                 << QString() << u"unknown"_s << u"0.15.0"_s;
        QTest::newRow("no pack") << QByteArray() << QString() << u"unknown"_s << QString();
        // JSON cut off in the middle gives the same result as having no pack file.
        QTest::newRow("malformed pack")
            << QByteArray("{\"components\":[") << QString() << u"unknown"_s << QString();
        // The cached version steps in when the component has no version of its own.
        QTest::newRow("cached version")
            << QByteArray(R"({"components":[{"uid":"net.minecraft","cachedVersion":"1.19.2"}]})")
            << u"1.19.2"_s << u"vanilla"_s << QString();
        // A version that is a number counts as absent, so the cached one is used here too.
        QTest::newRow("version not a text") << QByteArray(
            R"({"components":[{"uid":"net.minecraft","version":5,"cachedVersion":"1.19.2"}]})")
                                            << u"1.19.2"_s << u"vanilla"_s << QString();
        // The loader's name and version come from different components: Forge, listed last, sets
        // the name, while the version stays Fabric's 0.15.0 and Forge's 47.1 is not recorded.
        QTest::newRow("last loader decides")
            << QByteArray(R"({"components":[{"uid":"net.minecraft","version":"1.20.1"},)"
                          R"({"uid":"net.fabricmc.fabric-loader","version":"0.15.0"},)"
                          R"({"uid":"net.minecraftforge","version":"47.1"}]})")
            << u"1.20.1"_s << u"forge"_s << u"0.15.0"_s;
        // Only Fabric's version is kept; for Quilt, as for NeoForge below, the version stays
        // empty.
        QTest::newRow("quilt") << pack(u"1.20.1"_s, u"org.quiltmc.quilt-loader"_s, u"0.2"_s)
                               << u"1.20.1"_s << u"quilt"_s << QString();
        QTest::newRow("neoforge") << pack(u"1.20.1"_s, u"net.neoforged"_s, u"20.4"_s) << u"1.20.1"_s
                                  << u"neoforge"_s << QString();
        // A uid in upper case is not recognised as a loader, which leaves a plain game.
        QTest::newRow("uid compared exactly")
            << pack(u"1.20.1"_s, u"NET.FABRICMC.FABRIC-LOADER"_s, u"0.15.0"_s) << u"1.20.1"_s
            << u"vanilla"_s << QString();
    }

    void packDecidesVersionAndLoader()
    {
        QFETCH(QByteArray, packJson);
        TestEnvironment environment;
        const QString folder =
            InstanceFixtures::makeInstance(environment.root(), u"Pack"_s, "name=Pack\n", packJson);
        Instances::Info record;
        Instances::readFolder(folder, record);
        QTEST(record.mcVersion, "mcVersion");
        QTEST(record.loader, "loader");
        QTEST(record.loaderVersion, "loaderVersion");
    }

    void readFolderFillsNameIconAndTimes()
    {
        TestEnvironment environment;
        // Covers Windows line ends, a section header and an empty name in one file; a carriage
        // return left on a value would break the comparisons of name and icon.
        const QString folder = InstanceFixtures::makeInstance(
            environment.root(), u"Folder Name"_s,
            "[General]\r\nname=\r\niconKey=moon\r\nlastLaunchTime=1700000000123\r\n"
            "OverrideMemory=true\r\nMaxMemAlloc=4096\r\n");
        Instances::Info record;
        Instances::readFolder(folder, record);
        QCOMPARE(record.name, u"Folder Name"_s);
        QCOMPARE(record.iconKey, u"moon"_s);
        // This time in milliseconds doesn't fit in 32 bits, so the field and its parsing must be
        // 64 bits wide.
        QCOMPARE(record.lastLaunchTime, Q_INT64_C(1700000000123));
        QCOMPARE(record.maxMemoryMb, 4096);
        QCOMPARE(record.loader, u"unknown"_s);
        // The reader leaves these three fields untouched, so a caller that needs them has to set
        // them itself.
        QVERIFY(record.id.isEmpty() && record.folder.isEmpty() && record.gameDir.isEmpty());

        // A folder that doesn't exist still gives a usable record, named after the last part of
        // its path.
        Instances::Info unreadable;
        Instances::readFolder(environment.path(u"missing"_s), unreadable);
        QCOMPARE(unreadable.name, u"missing"_s);
        QCOMPARE(unreadable.lastLaunchTime, Q_INT64_C(0));
    }

    void gameFolderRule_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<bool>("fileNamedMinecraft");
        QTest::addColumn<QString>("expected");
        // With both folders present, the one without the dot wins.
        QTest::newRow("both") << QStringList{u"minecraft"_s, u".minecraft"_s} << false
                              << u"minecraft"_s;
        QTest::newRow("dot folder only")
            << QStringList{u".minecraft"_s} << false << u".minecraft"_s;
        // Only a directory counts, so a plain file of that name must not hide the dot folder.
        QTest::newRow("a file named minecraft")
            << QStringList{u".minecraft"_s} << true << u".minecraft"_s;
        QTest::newRow("neither") << QStringList{u"saves"_s} << false << QString();
    }

    void gameFolderRule()
    {
        QFETCH(QStringList, folders);
        QFETCH(bool, fileNamedMinecraft);
        QFETCH(QString, expected);
        TestEnvironment environment;
        const QString instance = environment.path(u"instance"_s);
        for (const QString &folder : folders)
            InstanceFixtures::makeDir(instance + u'/' + folder);
        if (fileNamedMinecraft)
            InstanceFixtures::writeFile(instance + u"/minecraft"_s, "not a folder");
        // The rows hold just the folder's name. Neither folder present must give an empty text,
        // not the instance path with a slash at its end.
        QCOMPARE(LegacyImport::gameFolderOf(instance),
                 expected.isEmpty() ? QString() : instance + u'/' + expected);
    }
};

QTEST_GUILESS_MAIN(InstanceRecordTest)
#include "tst_instancerecord.moc"
