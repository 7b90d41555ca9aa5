/*
 * Tests how a set's manifest is read: how JSON members and defaults fill a ModsManifest, which
 * file names and digests are accepted, how a manifest is made from the jars when none is usable,
 * and how two releases compare. Manifests are written as raw JSON text, so wrong types and odd
 * numbers reach the parser as they are. The jar tests set the file times themselves, because the
 * choice between jars of one rank depends on them.
 */
#include "ModJar.h"
#include "ModWorld.h"
#include "mods/ModsManifest.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A set folder whose manifest is text, loaded; fails the test when loading fails.
ModsManifest loaded(const ModWorld &world, const QByteArray &manifest)
{
    // Jars put into set/mods before this call are there when the manifest loads, which
    // manifestWithoutFilesFallsBackToJars needs.
    world.put(world.path(u"set"_s), u"mods-manifest.json"_s, manifest);
    ModsManifest set;
    QString error;
    // QVERIFY returns without a value, so it cannot be used in a function that returns one; qFatal
    // ends the whole test program instead.
    if (!ModsManifest::load(world.path(u"set"_s), &set, &error))
        qFatal("load failed: %s", qPrintable(error));
    return set;
}

QByteArray withMod(const QByteArray &members)
{
    // members goes in right after the file member, so it must be empty or begin with a comma: ",
    // "role": 7" gives an entry with the file a.jar and the role 7.
    return "{\"mods\": [{\"file\": \"a.jar\"" + members + "}]}";
}

// A manifest whose second mod has the file name given as JSON string content.
QByteArray withSecondFile(const QByteArray &file)
{
    // The first entry is valid, so a load that checks only the first file name would pass. The
    // name goes in unescaped: four backslashes in the C++ source are two in the JSON and one in
    // the name that is read.
    return "{\"mods\": [{\"file\": \"a.jar\"}, {\"file\": \"" + file + "\"}]}";
}

void setModified(const QString &path, const QDateTime &time)
{
    QFile file(path);
    // setFileTime needs an open file, and ReadWrite opens it without emptying it.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(time, QFile::FileModificationTime))
        qFatal("cannot set the time of %s", qPrintable(path));
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name.
class TestModsManifest : public QObject
{
    Q_OBJECT

private slots:
    void sha256Digests_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digest");
        const QString digest(64, u'a');
        QTest::newRow("lower case") << digest << true;
        QTest::newRow("upper case") << QString(64, u'F') << true;
        // 22 characters and 42 zeros make the 64 that a digest needs.
        QTest::newRow("mixed case") << u"0123456789abcdefABCDEF"_s + QString(42, u'0') << true;
        QTest::newRow("63 digits") << digest.left(63) << false;
        QTest::newRow("65 digits") << digest + u'a' << false;
        QTest::newRow("not hex") << QString(64, u'g') << false;
        // A regular expression ending in $ would take this one, since $ also matches before a
        // final line break.
        QTest::newRow("line break after") << digest + u'\n' << false;
        QTest::newRow("empty") << QString() << false;
    }

    // Catches the manifest, the records and the list of held releases judging one digest by
    // different rules: the records dropped an upper-case digest, and took one with a line
    // break after it, which then matched no file.
    void sha256Digests()
    {
        QFETCH(QString, text);
        // QTEST fetches the column it names and compares with it, so digest needs no QFETCH.
        QTEST(isSha256Hex(text), "digest");
    }

    // Catches flags defaulting from the wrong role, or from the role before its own default.
    void modDefaults_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("forceExact");
        QTest::addColumn<bool>("required");
        QTest::addColumn<bool>("managed");
        // Without a role the mod is a dependency. required defaults to true for any role, while
        // forceExact and managed default to true only for exactly "client".
        QTest::newRow("no role") << QByteArray() << u"dependency"_s << false << true << false;
        QTest::newRow("client") << QByteArray(", \"role\": \"client\"") << u"client"_s << true
                                << true << true;
        QTest::newRow("Client is not client")
            << QByteArray(", \"role\": \"Client\"") << u"Client"_s << false << true << false;
        // A role that is not a string counts as absent, and the flags then follow the default
        // role.
        QTest::newRow("role of another type")
            << QByteArray(", \"role\": 7") << u"dependency"_s << false << true << false;
        QTest::newRow("client with its flags")
            << QByteArray(", \"role\": \"client\", \"forceExact\": false, \"required\": false, "
                          "\"managed\": false")
            << u"client"_s << false << false << false;
        // Neither 0 nor "no" is a JSON boolean, so the client's defaults stay; a lax conversion
        // would turn them into false.
        QTest::newRow("flags of another type")
            << QByteArray(", \"role\": \"client\", \"forceExact\": 0, \"managed\": \"no\"")
            << u"client"_s << true << true << true;
    }
    void modDefaults()
    {
        QFETCH(QByteArray, members);
        ModWorld world;
        const ModsManifest set = loaded(world, withMod(members));
        // A mismatch leaves the test here, before first() is called on an empty list.
        QCOMPARE(set.mods.size(), 1);
        const ModsManifest::Mod &mod = set.mods.first();
        QTEST(mod.role, "role");
        QTEST(mod.forceExact, "forceExact");
        QTEST(mod.required, "required");
        QTEST(mod.managed, "managed");
    }

    // Catches fractions, out-of-range values and strings read through lax conversions.
    void release_data()
    {
        // One value serves as both epoch and seq. An epoch must be a whole number from 1 up that
        // fits an int, or it becomes 1. A seq is cut towards zero and held within 64 bits, and
        // anything but a number becomes 0.
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("epoch");
        QTest::addColumn<qint64>("seq");
        QTest::newRow("0") << QByteArray("0") << 1 << qint64(0);
        QTest::newRow("negative") << QByteArray("-3") << 1 << qint64(-3);
        QTest::newRow("whole") << QByteArray("7") << 7 << qint64(7);
        QTest::newRow("whole with a fraction part") << QByteArray("2.0") << 2 << qint64(2);
        QTest::newRow("1.9") << QByteArray("1.9") << 1 << qint64(1);
        // 1.9 cannot show whether the epoch was cut or replaced, as both give 1. 2.5 can: the
        // epoch is 1, not 2, while the seq is cut to 2.
        QTest::newRow("2.5") << QByteArray("2.5") << 1 << qint64(2);
        // Cutting towards zero gives -1; rounding down would give -2.
        QTest::newRow("-1.9") << QByteArray("-1.9") << 1 << qint64(-1);
        // One more than the largest 32-bit int, so the epoch falls back while the seq holds it.
        QTest::newRow("2^31") << QByteArray("2147483648") << 1 << qint64(2147483648);
        // C++ does not define the conversion of a double this large to qint64, so the limit has to
        // be applied before converting.
        QTest::newRow("beyond 64 bits")
            << QByteArray("1e30") << 1 << std::numeric_limits<qint64>::max();
        QTest::newRow("string") << QByteArray("\"1\"") << 1 << qint64(0);
        QTest::newRow("null") << QByteArray("null") << 1 << qint64(0);
    }
    void release()
    {
        QFETCH(QByteArray, value);
        ModWorld world;
        // value is placed unquoted in three spots, epoch, seq and size, so a row that means a
        // string brings its own quotes.
        const ModsManifest set =
            loaded(world, "{\"release\": {\"epoch\": " + value + ", \"seq\": " + value
                              + ", \"id\": \"r1\"}, \"mods\": [{\"file\": \"a.jar\", \"size\": "
                              + value + "}]}");
        QTEST(set.epoch, "epoch");
        QTEST(set.seq, "seq");
        QTEST(set.mods.first().size, "seq"); // the size follows the seq's rule
        QCOMPARE(set.releaseId, u"r1"_s);
    }

    void manifestFields()
    {
        ModWorld world;
        const ModsManifest set = loaded(
            world,
            "{"
            "\"minecraft\": \"1.20.4\","
            "\"loader\": {\"version\": \"0.16.0\"},"
            "\"intermediary\": {\"dependencyOnly\": false},"
            "\"removeIds\": [\"OptiFabric\", 3],"
            "\"mods\": ["
            "{\"id\": \"no-file\"},"
            "\"not an object\","
            "{\"id\": \"sodium\", \"file\": \"sodium.jar\", \"patterns\": [\"sodium-*.jar\", null],"
            "\"minVersion\": \"0.6.0\", \"sha256\": \"AB\", \"url\": \"https://x/sodium.jar\"},"
            "{\"id\": \"empty-file\", \"file\": \"\"}"
            "]"
            "}");
        QCOMPARE(set.minecraft, u"1.20.4"_s);
        // The manifest's loader object gives only a version, so the uid and the cached name here
        // are defaults, as they are for the intermediary below.
        QCOMPARE(set.loaderUid, u"net.fabricmc.fabric-loader"_s);
        QCOMPARE(set.loaderVersion, u"0.16.0"_s);
        QCOMPARE(set.loaderCachedName, u"Fabric Loader"_s);
        QCOMPARE(set.intermediaryUid, u"net.fabricmc.intermediary"_s);
        QCOMPARE(set.intermediaryVersion, u"1.20.4"_s); // follows the game version
        QCOMPARE(set.intermediaryCachedName, u"Intermediary Mappings"_s);
        QCOMPARE(set.dependencyOnly, false);
        // The 3 is not a string and becomes an empty entry instead of being dropped, so users of
        // this list can meet empty ids; the null among the patterns does the same.
        QCOMPARE(set.removeIds, (QStringList{u"OptiFabric"_s, QString()}));
        QCOMPARE(set.mods.size(), 1); // entries without a file are dropped
        const ModsManifest::Mod &mod = set.mods.first();
        QCOMPARE(mod.id, u"sodium"_s);
        QCOMPARE(mod.patterns, (QStringList{u"sodium-*.jar"_s, QString()}));
        QCOMPARE(mod.minVersion, u"0.6.0"_s);
        // "AB" is far too short for a digest, yet loading keeps it as written: load does not check
        // the form of sha256.
        QCOMPARE(mod.sha256, u"AB"_s);
        QCOMPARE(mod.url, u"https://x/sodium.jar"_s);
    }

    // Catches a manifest whose every entry lacks a file keeping its own release.
    void manifestWithoutFilesFallsBackToJars()
    {
        ModWorld world;
        world.put(world.path(u"set/mods"_s), u"fabric-api-0.141.6.jar"_s, "jar");
        const ModsManifest set = loaded(
            world,
            R"({"release": {"epoch": 4, "seq": 9}, "removeIds": ["x"], "mods": [{"id": "a"}]})");
        // Epoch 4, seq 9 and the removeIds are all gone: the manifest made from the jars replaces
        // the whole manifest, not just its mods.
        QCOMPARE(set.epoch, 1);
        QCOMPARE(set.seq, qint64(0));
        QVERIFY(set.removeIds.isEmpty());
        QCOMPARE(set.mods.size(), 1);
        QCOMPARE(set.mods.first().file, u"fabric-api-0.141.6.jar"_s);
    }

    void loadErrors_data()
    {
        QTest::addColumn<QByteArray>("manifest"); // empty: no manifest file
        QTest::addColumn<QString>("error");
        QTest::newRow("neither manifest nor jars")
            << QByteArray() << u"No Halvoran mods-manifest.json and no bundled jars in <set>"_s;
        QTest::newRow("malformed")
            << QByteArray("{\"mods\": [") << u"Couldn't parse <manifest>: "_s;
        QTest::newRow("not an object") << QByteArray("[]") << u"Couldn't parse <manifest>: "_s;
        // There are no jars here either, but the message differs from the first row's, because a
        // manifest was found and read.
        QTest::newRow("no mods") << QByteArray("{\"mods\": []}")
                                 << u"Halvoran mods manifest in <manifest> lists no mods."_s;
        // A file name decides where the preparation writes the jar: only plain names are read.
        const QString unsafe = u"Unsafe mod file name \"%1\" in <manifest>"_s;
        QTest::newRow("parent folders") << withSecondFile("../../../../outside/evil.jar")
                                        << unsafe.arg("../../../../outside/evil.jar"_L1);
        QTest::newRow("subfolder")
            << withSecondFile("sub/evil.jar") << unsafe.arg("sub/evil.jar"_L1);
        QTest::newRow("backslashes")
            << withSecondFile("..\\\\evil.jar") << unsafe.arg("..\\evil.jar"_L1);
        // On Windows this means a file in the current directory of drive C, although the name has
        // no slash or backslash.
        QTest::newRow("drive") << withSecondFile("C:evil.jar") << unsafe.arg("C:evil.jar"_L1);
        QTest::newRow("dot dot") << withSecondFile("..") << unsafe.arg(".."_L1);
        QTest::newRow("line break") << withSecondFile("evil.jar\\n") << unsafe.arg("evil.jar\n"_L1);
        // U+0085 is a control character that also counts as a line break, outside the ASCII range
        // a simple check would cover.
        QTest::newRow("next line")
            << withSecondFile("evil\\u0085.jar") << unsafe.arg(u"evil\u0085.jar"_s);
        // U+202E makes the text after it display from right to left, so the name shown would
        // differ from the name written.
        QTest::newRow("bidirectional override")
            << withSecondFile("raj\\u202e.exe") << unsafe.arg(u"raj\u202e.exe"_s);
        // Windows reserves nul as a device name even with an extension.
        QTest::newRow("device name") << withSecondFile("nul.jar") << unsafe.arg("nul.jar"_L1);
    }
    void loadErrors()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, error);
        ModWorld world;
        const QString setDir = world.path(u"set"_s);
        // The row without a manifest needs the folder too, so that it finds an empty set.
        QDir().mkpath(setDir);
        if (!manifest.isEmpty())
            world.put(setDir, u"mods-manifest.json"_s, manifest);
        // The rows are made before any world exists, so they carry placeholders for paths that are
        // known only here.
        error.replace(u"<set>"_s, setDir).replace(u"<manifest>"_s, modsManifestPath(setDir));
        ModsManifest set;
        QString reason;
        QVERIFY(!ModsManifest::load(setDir, &set, &reason));
        // Only the start is compared, because the parser's own wording follows "Couldn't parse".
        QVERIFY2(reason.startsWith(error), qPrintable(reason));
    }

    void setFolderLayout()
    {
        ModWorld world;
        const QString setDir = world.path(u"set"_s);
        QCOMPARE(modSetModsDir(QString()), QString());
        // instance/minecraft/mods is the answer when it exists and also when neither folder does;
        // mods directly below the set counts only when it alone exists. The folders are created
        // between the checks to pass through these three cases in turn.
        QCOMPARE(modSetModsDir(setDir), setDir + u"/instance/minecraft/mods"_s);
        QDir().mkpath(setDir + u"/mods"_s);
        QCOMPARE(modSetModsDir(setDir), setDir + u"/mods"_s);
        QDir().mkpath(setDir + u"/instance/minecraft/mods"_s);
        QCOMPARE(modSetModsDir(setDir), setDir + u"/instance/minecraft/mods"_s);
        QCOMPARE(modsManifestPath(setDir), setDir + u"/mods-manifest.json"_s);
    }

    // Catches the wrong client jar winning: rank first, then the newest within a rank.
    void jarRanking_data()
    {
        QTest::addColumn<QStringList>("jars"); // oldest first
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("fabricApi");
        QTest::newRow("client and Fabric API")
            << QStringList{u"halvoran-client-1.0.jar"_s, u"fabric-api-0.141.6.jar"_s}
            << u"halvoran-client-1.0.jar"_s << u"fabric-api-0.141.6.jar"_s;
        // The 0.0.0 jar is a minute older and still wins, because the rank of a name outweighs its
        // time.
        QTest::newRow("0.0.0 over a newer client jar")
            << QStringList{u"halvoran-0.0.0.jar"_s, u"halvoran-client-9.jar"_s}
            << u"halvoran-0.0.0.jar"_s << QString();
        QTest::newRow("other halvoran jar over a newer client jar")
            << QStringList{u"halvoran-extra.jar"_s, u"halvoran-client-9.jar"_s}
            << u"halvoran-extra.jar"_s << QString();
        // Times decide here, and the capitals of FABRIC-API-2.JAR do not keep it from matching.
        QTest::newRow("newest within a rank")
            << QStringList{u"halvoran-client-1.jar"_s, u"halvoran-client-2.jar"_s,
                           u"fabric-api-1.jar"_s, u"FABRIC-API-2.JAR"_s}
            << u"halvoran-client-2.jar"_s << u"FABRIC-API-2.JAR"_s;
        QTest::newRow("resource forks and other jars ignored")
            << QStringList{u"._halvoran-client-1.jar"_s, u"sodium.jar"_s, u"readme.txt"_s}
            << QString() << QString();
    }
    void jarRanking()
    {
        QFETCH(QStringList, jars);
        QFETCH(QString, client);
        QFETCH(QString, fabricApi);
        ModWorld world;
        // Files written in quick succession could get equal times. Starting a day back and
        // stepping by a minute keeps them distinct on coarse file systems and out of the future.
        QDateTime time = QDateTime::currentDateTime().addDays(-1);
        for (const QString &jar : jars) {
            setModified(world.put(world.setModsDir(), jar, "jar"), time);
            time = time.addSecs(60);
        }
        const ModsManifest set = manifestFromJars(world.setModsDir());
        // The jars contain just the text "jar", so these versions are built in, not read from
        // them.
        QCOMPARE(set.minecraft, u"1.21.11"_s);
        QCOMPARE(set.loaderVersion, u"0.19.5"_s);
        QCOMPARE(set.intermediaryVersion, u"1.21.11"_s);
        QCOMPARE(set.epoch, 1);
        QCOMPARE(set.seq, qint64(0));
        QStringList files;
        for (const ModsManifest::Mod &mod : set.mods)
            files.append(mod.file);
        // The client comes before Fabric API whatever their times, which is why first() and last()
        // below pick out the right mod.
        QStringList expected;
        if (!client.isEmpty())
            expected.append(client);
        if (!fabricApi.isEmpty())
            expected.append(fabricApi);
        QCOMPARE(files, expected);
        if (!client.isEmpty()) {
            const ModsManifest::Mod &mod = set.mods.first();
            QCOMPARE(mod.id, u"halvoran"_s);
            QCOMPARE(mod.role, u"client"_s);
            QCOMPARE(mod.patterns, (QStringList{u"halvoran-client-*.jar"_s, u"halvoran-*.jar"_s}));
            QVERIFY(mod.forceExact && mod.required && mod.managed);
        }
        if (!fabricApi.isEmpty()) {
            const ModsManifest::Mod &mod = set.mods.last();
            QCOMPARE(mod.id, u"fabric-api"_s);
            // This holds for FABRIC-API-2.JAR as well, so the minimum version is fixed and not
            // taken from the file name.
            QCOMPARE(mod.minVersion, u"0.141.6"_s);
            QVERIFY(!mod.forceExact && mod.required && !mod.managed);
        }
    }

    // On equal times the first jar listed stays: a later equal one must not replace it.
    void fabricApiOfEqualTimes()
    {
        ModWorld world;
        const QDateTime time = QDateTime::currentDateTime().addDays(-1);
        setModified(world.put(world.setModsDir(), u"fabric-api-a.jar"_s, "a"), time);
        setModified(world.put(world.setModsDir(), u"fabric-api-b.jar"_s, "b"), time);
        // The order of an unsorted listing is up to the file system, so the expected jar is read
        // from one and not assumed to be fabric-api-a.jar.
        const QStringList listed =
            QDir(world.setModsDir()).entryList({u"*.jar"_s}, QDir::Files, QDir::Unsorted);
        QCOMPARE(manifestFromJars(world.setModsDir()).mods.first().file, listed.first());
    }

    void releaseOrder_data()
    {
        QTest::addColumn<int>("epochA");
        QTest::addColumn<qint64>("seqA");
        QTest::addColumn<int>("epochB");
        QTest::addColumn<qint64>("seqB");
        QTest::addColumn<int>("order");
        // The epoch is compared first: 2 with seq 0 is newer than 1 with seq 999.
        QTest::newRow("epoch decides") << 2 << qint64(0) << 1 << qint64(999) << 1;
        QTest::newRow("same release") << 1 << qint64(5) << 1 << qint64(5) << 0;
        QTest::newRow("seq within an epoch") << 1 << qint64(4) << 1 << qint64(5) << -1;
    }
    void releaseOrder()
    {
        ModsManifest a;
        ModsManifest b;
        QFETCH(int, epochA);
        QFETCH(qint64, seqA);
        QFETCH(int, epochB);
        QFETCH(qint64, seqB);
        a.epoch = epochA;
        a.seq = seqA;
        b.epoch = epochB;
        b.seq = seqB;
        // The values are compared exactly, so the function must return -1, 0 or 1 and not just any
        // number of the right sign.
        QTEST(compareModRelease(a, b), "order");
    }
};

QTEST_GUILESS_MAIN(TestModsManifest)
#include "tst_modsmanifest.moc"
