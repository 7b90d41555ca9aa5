/*
 * Checks what the options page tells about an instance: instanceFacts() settles the game version
 * and loader, instanceInfoRows() turns an instance and such facts into pairs of label and value,
 * and instanceCreatedText() reads the date from the marker file. Mods, worlds and the marker are
 * read from disk, so the tests lay out real files in a TestEnvironment before they ask for rows.
 * init() points Paths at that environment, which has to happen before a test uses
 * Paths::defaultGameDir().
 */
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/InstanceRecord.h"
#include "core/Paths.h"
#include "mods/ModsManifest.h"
#include "ui/logic/InstanceOptionsInfo.h"

#include <QDateTime>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Rows = QList<std::pair<QString, QString>>;

// A missing row gives a text of its own instead of an empty string, so it cannot be mistaken for a
// row whose value is empty.
QString rowValue(const Rows &rows, const QString &key)
{
    for (const auto &[rowKey, value] : rows) {
        if (rowKey == key)
            return value;
    }
    return u"<no row>"_s;
}

// Keeps the order of the rows, which lets mainInstanceRows() check their sequence and not just
// their presence.
QStringList rowKeys(const Rows &rows)
{
    QStringList keys;
    for (const auto &row : rows)
        keys.append(row.first);
    return keys;
}

// The C locale fixes the month names and AM/PM on every system, while the hour follows the
// machine's time zone. Expected values take the same conversion, so the tests pass in any zone.
QString localText(const QDateTime &time)
{
    return QLocale::c().toString(time.toLocalTime(), u"MMM d, yyyy h:mm AP"_s);
}

} // namespace

class InstanceOptionsInfoTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void createdFromTheMarker_data();
    void createdFromTheMarker();
    void countsOnlyVisibleModsAndWorldFolders();
    void mainInstanceRows();
    void mainInstancePlaysItsModSet();

private:
    std::unique_ptr<TestEnvironment> m_environment;
};

void InstanceOptionsInfoTest::init()
{
    m_environment = std::make_unique<TestEnvironment>();
    // A failure here makes Qt Test skip the test function, so no test runs against another data
    // folder.
    QVERIFY(Paths::setDataDir(m_environment->dataDir()));
}

// "createdAt" wins over "copiedAt"; a marker without a readable date gives no row.
void InstanceOptionsInfoTest::createdFromTheMarker_data()
{
    QTest::addColumn<QByteArray>("marker");
    QTest::addColumn<QString>("created");
    // The seconds are lost in the text: on a machine set to UTC this reads "Mar 1, 2025 6:04 PM".
    const QString march = localText(QDateTime(QDate(2025, 3, 1), QTime(18, 4, 9), Qt::UTC));
    QTest::newRow("created") << QByteArray(R"({"createdAt": "2025-03-01T18:04:09Z",
                                              "copiedAt": "2024-01-01T00:00:00Z"})")
                             << march;
    QTest::newRow("copied") << QByteArray(R"({"copiedAt": "2025-03-01T18:04:09Z"})") << march;
    QTest::newRow("date not a string")
        << QByteArray(R"({"createdAt": 1740852249, "copiedAt": "2025-03-01T18:04:09Z"})") << march;
    QTest::newRow("no date") << QByteArray(R"({"createdAt": "yesterday"})") << QString();
    QTest::newRow("not an object") << QByteArray(R"(["2025-03-01T18:04:09Z"])") << QString();
    // Empty bytes mean that createdFromTheMarker() writes no file at all, not an empty one.
    QTest::newRow("no marker") << QByteArray() << QString();
}

void InstanceOptionsInfoTest::createdFromTheMarker()
{
    QFETCH(QByteArray, marker);
    QFETCH(QString, created);
    const QString folder = InstanceFixtures::makeDir(m_environment->path(u"instance"_s));
    if (!marker.isEmpty())
        InstanceFixtures::writeFile(folder + u"/halvoran-instance.json"_s, marker);
    QCOMPARE(instanceCreatedText(folder), created);

    Instances::Info instance;
    instance.id = u"pack"_s;
    instance.folder = folder;
    instance.gameDir = folder + u"/minecraft"_s;
    const Rows rows = instanceInfoRows(instance, {u"1.20.1"_s, u"vanilla"_s, QString()});
    // The text and the row go together: an empty date must drop the row, not show it blank.
    QCOMPARE(rowKeys(rows).contains(u"Created"_s), !created.isEmpty());
}

// Hidden files, sub-folders of mods and files among the worlds are not counted; a missing
// folder counts 0.
void InstanceOptionsInfoTest::countsOnlyVisibleModsAndWorldFolders()
{
    const QString gameDir = m_environment->path(u"pack/minecraft"_s);
    // Four entries, two of them counted: sodium.jar and notes.txt. ".index" is hidden and "config"
    // is a folder.
    InstanceFixtures::writeFile(gameDir + u"/mods/sodium.jar"_s, "jar");
    InstanceFixtures::writeFile(gameDir + u"/mods/notes.txt"_s, "any name counts");
    InstanceFixtures::writeFile(gameDir + u"/mods/.index"_s, "hidden");
    InstanceFixtures::makeDir(gameDir + u"/mods/config"_s);
    Instances::Info instance;
    instance.id = u"pack"_s;
    instance.name = u"Pack"_s;
    instance.folder = m_environment->path(u"pack"_s);
    instance.gameDir = gameDir;
    instance.lastLaunchTime =
        QDateTime(QDate(2025, 6, 2), QTime(9, 5), Qt::UTC).toMSecsSinceEpoch();

    Rows rows = instanceInfoRows(instance, {u"1.20.1"_s, u"fabric"_s, QString()});
    QCOMPARE(rowValue(rows, u"Mods"_s), u"2"_s);
    // The saves folder does not exist yet at this point.
    QCOMPARE(rowValue(rows, u"Worlds"_s), u"0"_s);
    // The facts carry Fabric with an empty loader version, which is shown as an automatic choice
    // and not as a blank.
    QCOMPARE(rowValue(rows, u"Fabric version"_s), u"Latest (automatic)"_s);
    QCOMPARE(rowValue(rows, u"Last played"_s),
             localText(QDateTime::fromMSecsSinceEpoch(instance.lastLaunchTime)));

    // Of these three only "World" counts: ".backup" is hidden and level.dat is a file. The second
    // call has to see them, so the count must be taken anew each time.
    InstanceFixtures::makeDir(gameDir + u"/saves/World"_s);
    InstanceFixtures::makeDir(gameDir + u"/saves/.backup"_s);
    InstanceFixtures::writeFile(gameDir + u"/saves/level.dat"_s, "a file");
    rows = instanceInfoRows(instance, {u"1.20.1"_s, u"vanilla"_s, QString()});
    QCOMPARE(rowValue(rows, u"Worlds"_s), u"1"_s);
    QVERIFY(!rowKeys(rows).contains(u"Fabric version"_s));
    QCOMPARE(rowValue(rows, u"Platform"_s), u"Vanilla"_s);
}

void InstanceOptionsInfoTest::mainInstanceRows()
{
    Instances::Info main;
    main.id = u"halvoran"_s;
    main.isMain = true;
    main.folder = Paths::defaultGameDir();
    main.gameDir = Paths::defaultGameDir();
    // The marker holds a readable date, yet the keys expected below have no "Created": the main
    // instance leaves that row out. "Last played" is absent too, as no launch time is set.
    InstanceFixtures::writeFile(main.folder + u"/halvoran-instance.json"_s,
                                R"({"createdAt": "2025-03-01T18:04:09Z"})");
    const Rows rows = instanceInfoRows(main, {u"1.21.11"_s, u"fabric"_s, u"0.17.2"_s});
    QCOMPARE(rowKeys(rows),
             QStringList({u"Name"_s, u"Instance ID"_s, u"Folder"_s, u"Game version"_s,
                          u"Platform"_s, u"Fabric version"_s, u"Mods"_s, u"Worlds"_s}));
    // The instance was given no name, so this title comes from its being the main one.
    QCOMPARE(rowValue(rows, u"Name"_s), u"Halvoran Client"_s);
    QCOMPARE(rowValue(rows, u"Folder"_s), m_environment->dataDir() + u"/instances/halvoran"_s);
    QCOMPARE(rowValue(rows, u"Platform"_s), u"Fabric (Halvoran)"_s);
    QCOMPARE(rowValue(rows, u"Fabric version"_s), u"0.17.2"_s);
}

// The main instance plays Fabric on the game version every view shows, whatever its set says;
// the set names the loader and the instance's own override wins for it.
void InstanceOptionsInfoTest::mainInstancePlaysItsModSet()
{
    Instances::Info main;
    main.id = u"halvoran"_s;
    main.isMain = true;
    // Without a mod set the game version is the one passed in and the loader is still Fabric.
    const InstanceFacts fallback = instanceFacts(main, u"1.21.11"_s, nullptr);
    QCOMPARE(fallback.gameVersion, u"1.21.11"_s);
    QCOMPARE(fallback.loader, u"fabric"_s);

    ModsManifest set;
    set.minecraft = u"1.21.4"_s;
    set.loaderVersion = u"0.16.9"_s;
    // The set asks for 1.21.4 but the version passed in, 1.21.5, wins; only the loader version is
    // taken from the set.
    QCOMPARE(instanceFacts(main, u"1.21.5"_s, &set).gameVersion, u"1.21.5"_s);
    QCOMPARE(instanceFacts(main, u"1.21.5"_s, &set).loaderVersion, u"0.16.9"_s);
    // With the override in place 0.17.0 replaces the set's 0.16.9.
    main.fabricLoaderOverride = u"0.17.0"_s;
    QCOMPARE(instanceFacts(main, u"1.21.5"_s, &set).loaderVersion, u"0.17.0"_s);

    // Not the main instance, so the set passed along is ignored: version, loader and loader
    // version all come from the instance's own fields.
    Instances::Info own;
    own.mcVersion = u"1.20.1"_s;
    own.loader = u"forge"_s;
    own.loaderVersion = u"47.1.0"_s;
    const InstanceFacts facts = instanceFacts(own, u"1.20.1"_s, &set);
    QCOMPARE(facts.gameVersion, u"1.20.1"_s);
    QCOMPARE(facts.loader, u"forge"_s);
    QCOMPARE(facts.loaderVersion, u"47.1.0"_s);
}

QTEST_GUILESS_MAIN(InstanceOptionsInfoTest)
#include "tst_instanceoptionsinfo.moc"
