/*
 * Checks how the settings are read, limited and saved. Settings::fromJson turns a parsed file into
 * values, with defaults for what is missing or of the wrong type; the setters change process-wide
 * values and write the file. Those values are loaded once per process, so a test that touches them
 * affects the ones after it. The full-disk test therefore runs its setter in a child process, and
 * processLifecycle still finds nothing loaded.
 */
#include "FileSizeLimit.h"
#include "TestEnvironment.h"
#include "core/JsonFile.h"
#include "core/Paths.h"
#include "core/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Text that isn't JSON and JSON that isn't an object both give nullopt, which fromJson takes as a
// missing file.
std::optional<QJsonObject> parse(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    return document.isObject() ? std::optional(document.object()) : std::nullopt;
}

// A file that can't be opened reads as empty. The tests compare with content that isn't empty, so
// a lost file still fails them.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class SettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesFromFile_data()
    {
        QTest::addColumn<QByteArray>("json"); // not an object: as if there were no file
        QTest::addColumn<int>("maxMb");
        QTest::addColumn<int>("minMb");
        QTest::addColumn<bool>("checkUpdates");
        QTest::addColumn<bool>("consoleOpen");
        QTest::addColumn<QString>("account");

        QTest::newRow("no file") << QByteArray() << 2048 << 512 << true << true << QString();
        QTest::newRow("array") << QByteArray("[1]") << 2048 << 512 << true << true << QString();
        QTest::newRow("all set") << QByteArray(
            R"({"maxMemoryMb":4096,"minMemoryMb":1024,"checkUpdatesOnStart":false,)"
            R"("consoleAutoOpen":false,"activeAccount":"abc"})")
                                 << 4096 << 1024 << false << false << u"abc"_s;
        // The floors are 512 for the maximum and 256 for the minimum: 300 is raised to 512 and 100
        // to 256.
        QTest::newRow("below the floors") << QByteArray(R"({"maxMemoryMb":300,"minMemoryMb":100})")
                                          << 512 << 256 << true << true << QString();
        // A minimum above the maximum becomes half the maximum, here 4096 / 2 = 2048. As the
        // maximum is at least 512, the half never falls below the minimum's own floor of 256.
        QTest::newRow("minimum above maximum")
            << QByteArray(R"({"maxMemoryMb":4096,"minMemoryMb":8192})") << 4096 << 2048 << true
            << true << QString();
        // Whole-number division: 1025 / 2 gives 512.
        QTest::newRow("odd maximum halves down")
            << QByteArray(R"({"maxMemoryMb":1025,"minMemoryMb":2000})") << 1025 << 512 << true
            << true << QString();
        // A fraction isn't rounded; it counts as a wrong type and gives the default.
        QTest::newRow("fraction") << QByteArray(R"({"maxMemoryMb":3072.5})") << 2048 << 512 << true
                                  << true << QString();
        QTest::newRow("number as string")
            << QByteArray(R"({"maxMemoryMb":"4096"})") << 2048 << 512 << true << true << QString();
        // This is 2 to the power of 32. Cut to 32 bits it would be 0 and then be raised to the
        // floor of 512, so the expected 2048 shows that the default was taken instead.
        QTest::newRow("beyond 32 bits") << QByteArray(R"({"maxMemoryMb":4294967296})") << 2048
                                        << 512 << true << true << QString();
        // Neither the text "false" nor the number 0 counts as false, so both flags keep their
        // default, true.
        QTest::newRow("flag as string")
            << QByteArray(R"({"checkUpdatesOnStart":"false","consoleAutoOpen":0})") << 2048 << 512
            << true << true << QString();
        QTest::newRow("account not a string")
            << QByteArray(R"({"activeAccount":42})") << 2048 << 512 << true << true << QString();
    }

    void valuesFromFile()
    {
        QFETCH(QByteArray, json);
        const Settings::Values values = Settings::fromJson(parse(json));
        QTEST(values.maxMemoryMb, "maxMb");
        QTEST(values.minMemoryMb, "minMb");
        QTEST(values.checkUpdatesOnStart, "checkUpdates");
        QTEST(values.consoleAutoOpen, "consoleOpen");
        QTEST(values.activeAccount, "account");
    }

    // Catches a full disk wiping the settings while the setter reports nothing.
    void fullDiskKeepsTheSettingsFile()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QByteArray before = R"({"maxMemoryMb": 4096, "activeAccount": "a"})";
        const QString file = environment.writeFile(u"data/settings.json"_s, before);
        // The setter loads the file and changes the values in the child only, and just the report
        // comes back. Run in this process, it would leave 4096 loaded where processLifecycle
        // expects 2048.
        const std::optional<QByteArray> report = runWithFileSizeLimit(0, [] {
            QString error;
            const bool saved = Settings::setConsoleAutoOpen(false, &error);
            return saved ? QByteArray("saved") : error.toUtf8();
        });
        QVERIFY(report);
        QVERIFY(*report != "saved" && !report->isEmpty());
        // The old file must survive byte for byte, so a save can't begin by emptying it.
        QCOMPARE(fileContent(file), before);
    }

    // One process, one load: the whole life of the process-wide settings.
    void processLifecycle()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString file = Paths::dataFile(u"settings.json"_s);

        // The first read is the one that loads. There is no file yet, so the defaults stay for the
        // rest of the process.
        QCOMPARE(Settings::maxMemoryMb(), 2048);
        QCOMPARE(Settings::activeAccount(), QString());
        QVERIFY2(!QFileInfo::exists(file), "reading must not create the file");

        // Edits by hand while running are not seen, and foreign keys go at the next save.
        environment.writeFile(u"data/settings.json"_s,
                              R"({"maxMemoryMb": 8192, "handAdded": true})");
        QCOMPARE(Settings::maxMemoryMb(), 2048);

        Settings::setMinMemoryMb(0);
        QCOMPARE(Settings::minMemoryMb(), 256);
        Settings::setActiveAccount(u"0123456789abcdef0123456789abcdef"_s);
        Settings::setMaxMemoryMb(100);
        QCOMPARE(Settings::maxMemoryMb(), 512);
        // The whole text is compared: keys in alphabetical order, four blanks of indent, and 100
        // raised to 512. "handAdded" is gone because a save writes the known values and doesn't
        // merge with the file.
        QCOMPARE(fileContent(file), "{\n"
                                    "    \"activeAccount\": \"0123456789abcdef0123456789abcdef\",\n"
                                    "    \"checkUpdatesOnStart\": true,\n"
                                    "    \"consoleAutoOpen\": true,\n"
                                    "    \"maxMemoryMb\": 512,\n"
                                    "    \"minMemoryMb\": 256\n"
                                    "}\n");

        // Setters keep only their own floor; the next process clamps.
        Settings::setMinMemoryMb(2048);
        // Lowering the maximum leaves the minimum alone, so the file now holds 1024 and 2048. Read
        // afresh, the minimum is above the maximum and becomes 1024 / 2 = 512.
        Settings::setMaxMemoryMb(1024);
        QCOMPARE(Settings::maxMemoryMb(), 1024);
        QCOMPARE(Settings::minMemoryMb(), 2048);
        const Settings::Values nextProcess = Settings::fromJson(readJsonFile(file));
        QCOMPARE(nextProcess.maxMemoryMb, 1024);
        QCOMPARE(nextProcess.minMemoryMb, 512);
    }
};

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
