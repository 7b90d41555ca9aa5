// The instance listing, the selection and the version label.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/Instances.h"
#include "core/JsonFile.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using InstanceFixtures::makeInstance;
using InstanceFixtures::makeOwnInstance;
using InstanceFixtures::pack;
using InstanceFixtures::writeFile;

namespace {

// Reduces a listing to its ids in order, so one comparison checks both which instances are listed
// and how they are sorted.
QStringList ids(const QList<Instances::Info> &records)
{
    QStringList result;
    for (const Instances::Info &record : records)
        result.append(record.id);
    return result;
}

// A previous launcher's folder whose main instance is "HalvoranClient".
QString makeOldFolder(const TestEnvironment &environment)
{
    const QString old = environment.path(u"old"_s);
    // Tests that add other old instances do not expect this one in their lists, because the old
    // main instance is left out of the pending ones.
    makeInstance(old + u"/instances"_s, u"HalvoranClient"_s, "name=Main\n");
    return old;
}

} // namespace

// The listing is read from disk, so the tests that list or look up instances first create a
// TestEnvironment, then point Paths at its data folder, and only then write fixtures and call
// Instances. A fixture written before setDataDir could not use instancesDir() or dataFile() for
// its place. Qt Test runs a slot once per row of the slot with the same name plus "_data", and
// each run builds its folders anew. The label and path tests at the end need no folders.
class InstancesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and data row, also after a failed one. The
    // override outlives the test that set it, so without this reset later listings would look in a
    // folder of an earlier environment.
    void cleanup() { Instances::setLegacyDir({}); }

    void emptyDataFolderListsOnlyTheMainInstance()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QList<Instances::Info> records = Instances::list();
        QCOMPARE(records.size(), 1);
        const Instances::Info &main = records.first();
        QCOMPARE(main.id, u"halvoran"_s);
        QCOMPARE(main.name, u"Halvoran Client"_s);
        QCOMPARE(main.loader, u"fabric"_s);
        QCOMPARE(main.iconKey, u"moon"_s);
        QVERIFY(main.isMain && !main.pending);
        QCOMPARE(main.folder, environment.dataDir() + u"/instances/halvoran"_s);
        // The main instance plays directly in its own folder, whereas own instances have a game
        // folder inside theirs.
        QCOMPARE(main.gameDir, main.folder);
        // The folder must exist once the listing has returned, although this test creates none
        // itself.
        QVERIFY(QFileInfo(main.folder).isDir());
        QVERIFY(main.mcVersion.isEmpty() && main.source.isEmpty());
    }

    void mainInstanceReadsItsOwnSettingsFile()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // The settings file lies in the main instance's game folder. Its memory and loader values
        // are taken over, but its name is not: the main instance keeps its fixed name even with
        // name=Renamed.
        writeFile(
            Paths::defaultGameDir() + u"/.halvoran-instance.cfg"_s,
            "OverrideMemory=true\nMaxMemAlloc=6144\nname=Renamed\nFabricLoaderOverride=0.16.0\n");
        const Instances::Info main = Instances::list().first();
        QCOMPARE(main.maxMemoryMb, 6144);
        QCOMPARE(main.fabricLoaderOverride, u"0.16.0"_s);
        QCOMPARE(main.name, u"Halvoran Client"_s);
    }

    // Each folder except Good breaks one condition for being listed: no marker file, a marker that
    // is valid JSON but no object, no game folder, a name starting with a dot, or the id reserved
    // for the main instance. The last must not add a second "halvoran" to the list.
    void ownInstancesNeedAMarkerAndAGameFolder()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString root = Instances::instancesDir();
        makeOwnInstance(root, u"Good"_s, "name=Good\n");
        makeInstance(root, u"NoMarker"_s, "name=x\n", pack(u"1.20.1"_s));
        writeFile(makeInstance(root, u"ArrayMarker"_s, "name=x\n") + u"/halvoran-instance.json"_s,
                  "[1]");
        const QString noGame = makeOwnInstance(root, u"NoGame"_s, "name=x\n");
        QVERIFY(QDir(noGame + u"/minecraft"_s).removeRecursively());
        makeOwnInstance(root, u".creating-Half"_s, "name=x\n");
        makeOwnInstance(root, u"halvoran"_s, "name=x\n");
        // The extra parentheses are needed because the preprocessor does not treat braces as
        // grouping, so the comma between the ids would otherwise split the macro's arguments.
        QCOMPARE(ids(Instances::list()), (QStringList{u"halvoran"_s, u"Good"_s}));
    }

    void ownRecordFields()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // The last argument names the game folder, here ".minecraft" instead of "minecraft", and
        // gameDir must follow it. The marker is written by hand afterwards so that its source is
        // known exactly.
        const QString folder = makeInstance(
            Instances::instancesDir(), u"Dotted"_s, "name=My Pack\niconKey=file\n",
            pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.15.0"_s), u".minecraft"_s);
        writeFile(folder + u"/halvoran-instance.json"_s,
                  R"({"version":1,"source":"modrinth:abc"})");
        // The main instance comes first, so the only own instance is at index 1.
        const Instances::Info record = Instances::list().at(1);
        QCOMPARE(record.id, u"Dotted"_s);
        QCOMPARE(record.name, u"My Pack"_s);
        QCOMPARE(record.folder, folder);
        QCOMPARE(record.gameDir, folder + u"/.minecraft"_s);
        QCOMPARE(record.source, u"modrinth:abc"_s);
        QCOMPARE(record.iconKey, u"file"_s);
        QCOMPARE(record.loader, u"fabric"_s);
        QCOMPARE(record.loaderVersion, u"0.15.0"_s);
        QVERIFY(!record.isMain && !record.pending);
    }

    // Newest launch first, then names by code unit: upper-case letters before lower-case ones.
    void menuOrder()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString root = Instances::instancesDir();
        makeOwnInstance(root, u"one"_s, "name=alpha\n");
        makeOwnInstance(root, u"two"_s, "name=Beta\n");
        makeOwnInstance(root, u"three"_s, "name=zeta\nlastLaunchTime=5\n");
        makeOwnInstance(root, u"four"_s, "name=omega\nlastLaunchTime=9\n");
        const QString old = makeOldFolder(environment);
        makeInstance(old + u"/instances"_s, u"Old1"_s, "name=b\n");
        makeInstance(old + u"/instances"_s, u"Old2"_s, "name=A\n");
        makeInstance(old + u"/instances"_s, u"Old3"_s, "name=c\nlastLaunchTime=-1\n");
        // The main instance leads although it has no launch time. Own instances follow: four (9)
        // and three (5) by launch time, then Beta before alpha, because "B" is 0x42 and "a" is
        // 0x61. Pending ones come after all own ones, again by name: A, b, c. The launch time of
        // -1 must not move Old3 ahead of the others.
        QCOMPARE(ids(Instances::list(old)),
                 (QStringList{u"halvoran"_s, u"four"_s, u"three"_s, u"two"_s, u"one"_s, u"Old2"_s,
                              u"Old1"_s, u"Old3"_s}));
    }

    void pendingRecordFields()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        makeInstance(
            old + u"/instances"_s, u"Survival"_s,
            "name=Survival World\nOverrideMemory=true\nMaxMemAlloc=3072\nlastLaunchTime=7\n",
            pack(u"1.20.1"_s, u"org.quiltmc.quilt-loader"_s, u"0.2"_s), u".minecraft"_s);
        // The "/./" at the end checks that the given folder is cleaned up first, since the source
        // below is expected without it. The size of 2 also shows that HalvoranClient is left out.
        const QList<Instances::Info> records = Instances::list(old + u"/./"_s);
        QCOMPARE(records.size(), 2);
        const Instances::Info &record = records.at(1);
        QCOMPARE(record.id, u"Survival"_s);
        QCOMPARE(record.name, u"Survival World"_s);
        QVERIFY(record.pending && !record.isMain);
        // For a pending record, source is where the files are now, while folder and gameDir
        // already name the place in the data folder that belongs to its id. The game folder keeps
        // the name it has in the old instance.
        QCOMPARE(record.source, old + u"/instances/Survival"_s);
        QCOMPARE(record.folder, environment.dataDir() + u"/instances/Survival"_s);
        QCOMPARE(record.gameDir, record.folder + u"/.minecraft"_s);
        QCOMPARE(record.loader, u"quilt"_s);
        QCOMPARE(record.maxMemoryMb, 3072);
        QCOMPARE(record.lastLaunchTime, Q_INT64_C(7));
        // Listing a pending instance must not create its folder.
        QVERIFY(!QFileInfo::exists(record.folder));
    }

    // A pending id is the old folder name without its unsafe characters: "a:b*c" becomes "abc". It
    // gets the prefix "legacy-" when the result is empty, starts with a dot, or equals the main id
    // ignoring case. So ":.x" first becomes ".x" and then "legacy-.x"; without the prefix it would
    // have a name that the listing of own instances skips.
    void pendingIds_data()
    {
        QTest::addColumn<QString>("oldName");
        QTest::addColumn<QString>("id");
        QTest::newRow("plain") << u"Skyblock"_s << u"Skyblock"_s;
        QTest::newRow("main instance's name") << u"Halvoran"_s << u"legacy-Halvoran"_s;
        QTest::newRow("unsafe characters") << u"a:b*c"_s << u"abc"_s;
        QTest::newRow("nothing left") << u"::"_s << u"legacy-"_s;
        QTest::newRow("dot after dropping") << u":.x"_s << u"legacy-.x"_s;
    }

    void pendingIds()
    {
        QFETCH(QString, oldName);
        QFETCH(QString, id);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        makeInstance(old + u"/instances"_s, oldName, "name=x\n");
        // Pending records come last, and this old folder yields just one, so the last record is
        // the one under test.
        const Instances::Info record = Instances::list(old).constLast();
        QCOMPARE(record.id, id);
        // The folder follows the id, not the old name, so dropped characters do not reach the path
        // either.
        QCOMPARE(record.folder, Instances::instancesDir() + u'/' + id);
    }

    // An own instance's marker can identify the old folder it was copied from in several ways, and
    // one match is enough: the full source path, compared without regard to case or kind of slash,
    // the sourceId, or the last element of the source even when the rest of the path points
    // elsewhere.
    void copiedOldFoldersAreNotPending_data()
    {
        QTest::addColumn<QString>(
            "source"); // %1: the old folder; %2: in upper case with backslashes
        QTest::addColumn<QString>("sourceId");
        QTest::newRow("source") << u"%1/instances/Pack"_s << QString();
        QTest::newRow("source in other case with backslashes")
            << u"%2\\INSTANCES\\pack\\"_s << QString();
        QTest::newRow("source id") << u"D:/elsewhere/x"_s << u"Pack"_s;
        QTest::newRow("last element of the source") << u"D:/elsewhere/Pack"_s << QString();
    }

    void copiedOldFoldersAreNotPending()
    {
        QFETCH(QString, source);
        QFETCH(QString, sourceId);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        makeInstance(old + u"/instances"_s, u"Pack"_s, "name=x\n");
        makeInstance(old + u"/instances"_s, u"Other"_s, "name=x\n");
        const QString copy = makeOwnInstance(Instances::instancesDir(), u"Copy"_s, "name=x\n");
        // The rows cannot know the temporary path, so it is filled in here. With an old folder
        // "/tmp/old", the second row becomes "\TMP\OLD\INSTANCES\pack\". The replacement changes
        // the fetched local variable in place.
        source.replace(u"%1"_s, old).replace(u"%2"_s, QString(old).replace(u'/', u'\\').toUpper());
        QVERIFY(writeJsonFile(copy + u"/halvoran-instance.json"_s,
                              {{"source"_L1, source}, {"sourceId"_L1, sourceId}}));
        // Other stays in the list, which shows that the marker hides just the folder it matches
        // and not the whole old folder.
        QCOMPARE(ids(Instances::list(old)), (QStringList{u"halvoran"_s, u"Copy"_s, u"Other"_s}));
    }

    // A fresh instance's source "new" hides an old folder named new, as intended.
    void freshInstancesHideAnOldFolderNamedNew()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        makeInstance(old + u"/instances"_s, u"new"_s, "name=x\n");
        QCOMPARE(ids(Instances::list(old)), (QStringList{u"halvoran"_s, u"new"_s}));
        // The marker's source is the bare word "new", which is also its own last path element, so
        // it matches the old folder of that name.
        makeOwnInstance(Instances::instancesDir(), u"Fresh"_s, "name=x\n", u"new"_s);
        QCOMPARE(ids(Instances::list(old)), (QStringList{u"halvoran"_s, u"Fresh"_s}));
    }

    // Without a usable import record, HalvoranClient counts as the old main instance. A record
    // decides instead only if its source is the listed folder, ignoring case, and its name is not
    // empty. Then Survival is left out and HalvoranClient appears as an ordinary pending instance,
    // sorted by its name "Main" between Creative and Survival.
    void oldMainInstanceIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("importJson"); // %1: the old folder
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("no import record")
            << QByteArray() << QStringList{u"halvoran"_s, u"Creative"_s, u"Survival"_s};
        QTest::newRow("recorded main instance, folder in other case")
            << QByteArray(R"({"source":"%2","mainInstance":"Survival"})")
            << QStringList{u"halvoran"_s, u"Creative"_s, u"HalvoranClient"_s};
        QTest::newRow("record of another folder")
            << QByteArray(R"({"source":"/elsewhere","mainInstance":"Survival"})")
            << QStringList{u"halvoran"_s, u"Creative"_s, u"Survival"_s};
        QTest::newRow("empty recorded name")
            << QByteArray(R"({"source":"%1","mainInstance":""})")
            << QStringList{u"halvoran"_s, u"Creative"_s, u"Survival"_s};
    }

    void oldMainInstanceIsLeftOut()
    {
        QFETCH(QByteArray, importJson);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        makeInstance(old + u"/instances"_s, u"Survival"_s, "name=Survival\n");
        makeInstance(old + u"/instances"_s, u"Creative"_s, "name=Creative\n");
        if (!importJson.isEmpty())
            writeFile(Paths::dataFile(u"legacy-import.json"_s), QString::fromUtf8(importJson)
                                                                    .replace(u"%1"_s, old)
                                                                    .replace(u"%2"_s, old.toUpper())
                                                                    .toUtf8());
        // QTEST fetches the expected column by its name, so "listed" needs no QFETCH.
        QTEST(ids(Instances::list(old)), "listed");
    }

    // Ids are not made unique across groups; find returns the first.
    // A pending instance never takes an own instance's id (a lookup would find the wrong one),
    // nor another pending one's, and keeps its id from one listing to the next.
    void pendingIdsStayDistinct_data()
    {
        // The ids are tried in order: the safe name, then "legacy-" plus that name, then the same
        // with a number from 2. With Pack and legacy-Pack taken, the old Pack becomes
        // legacy-Pack-2. Case is ignored, as "pack" and "Pack" would be one folder on a file
        // system that ignores case.
        QTest::addColumn<QStringList>("ownFolders");
        QTest::addColumn<QStringList>("oldFolders");
        QTest::addColumn<QStringList>("pendingIds");
        QTest::newRow("same name as an own instance")
            << QStringList{u"Pack"_s} << QStringList{u"Pack"_s} << QStringList{u"legacy-Pack"_s};
        QTest::newRow("own instance in other case")
            << QStringList{u"pack"_s} << QStringList{u"Pack"_s} << QStringList{u"legacy-Pack"_s};
        QTest::newRow("prefixed id taken too")
            << QStringList{u"Pack"_s, u"legacy-Pack"_s} << QStringList{u"Pack"_s}
            << QStringList{u"legacy-Pack-2"_s};
        // Both names reduce to "ab". The old "a:b" is listed first, because ":" sorts before "b"
        // in the names "Old a:b" and "Old ab", so it gets the plain id and the folder really
        // called "ab" gets the prefix.
        QTest::newRow("two old folders alike once made safe")
            << QStringList() << QStringList{u"a:b"_s, u"ab"_s}
            << QStringList{u"ab"_s, u"legacy-ab"_s};
    }

    void pendingIdsStayDistinct()
    {
        QFETCH(QStringList, ownFolders);
        QFETCH(QStringList, oldFolders);
        QFETCH(QStringList, pendingIds);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        for (const QString &folder : std::as_const(oldFolders))
            makeInstance(old + u"/instances"_s, folder, "name=Old " + folder.toUtf8() + '\n');
        // The source "halvoran-pack" matches none of the old folders, so an own instance with the
        // same name does not hide the old one and the two ids really compete.
        for (const QString &folder : std::as_const(ownFolders))
            makeOwnInstance(Instances::instancesDir(), folder, "name=Mine\n", u"halvoran-pack"_s);

        const QList<Instances::Info> listed = Instances::list(old);
        QStringList pending;
        for (const Instances::Info &record : listed) {
            if (record.pending) {
                pending.append(record.id);
                QCOMPARE(record.folder, Instances::instancesDir() + u'/' + record.id);
                Instances::Info found;
                // Looking the id up must lead back to a pending record. If it were shared with an
                // own instance, find would return that one, as it comes first.
                QVERIFY(Instances::find(record.id, &found, old));
                QVERIFY(found.pending);
            }
        }
        QCOMPARE(pending, pendingIds);
        // A second listing must assign the same ids, since a stored selection refers to an
        // instance by its id.
        QCOMPARE(ids(Instances::list(old)), ids(listed));
    }

    // find answers the main and own instances from their folder alone; every id must still
    // find exactly the record the listing holds first for it, or nothing when it holds none.
    void findAnswersAsTheListingDoes_data()
    {
        // Several ids are paths in disguise: "Pack/" and "../instances/Pack" lead to the folder of
        // Pack when appended to the instances folder, yet the listing holds no such id. "Real" is
        // just the name of a link's target, and "legacy-Pack" is the old Pack, whose plain id the
        // own instance has taken.
        QTest::addColumn<QString>("id");
        // The list's element type is deduced, so each entry must be a QString, including the empty
        // one. That one gets a visible row name.
        for (const QString &id :
             {u"halvoran"_s, u"Pack"_s, u"pack"_s, u"Pack."_s, u"Pack/"_s, u"../instances/Pack"_s,
              u"NoMarker"_s, u".hidden"_s, u"legacy-Pack"_s, u"Old"_s, u"Linked"_s, u"Real"_s,
              u"missing"_s, QString()})
            QTest::newRow(qPrintable(id.isEmpty() ? u"(empty)"_s : id)) << id;
    }

    void findAnswersAsTheListingDoes()
    {
        QFETCH(QString, id);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        makeInstance(old + u"/instances"_s, u"Pack"_s, "name=Old Pack\n");
        makeInstance(old + u"/instances"_s, u"Old"_s, "name=Old\n");
        const QString root = Instances::instancesDir();
        makeOwnInstance(root, u"Pack"_s, "name=Mine\nlastLaunchTime=7\n", u"halvoran-pack"_s);
        makeInstance(root, u"NoMarker"_s, "name=x\n");
        makeOwnInstance(root, u".hidden"_s, "name=x\n");
        // A folder kept elsewhere under another name is listed by the name of its link.
        const QString real = makeOwnInstance(environment.path(u"elsewhere"_s), u"Real"_s, "name=R\n");
        QVERIFY(QFile::link(real, root + u"/Linked"_s));

        const QList<Instances::Info> listed = Instances::list(old);
        // The full listing gives the expected answer, so no row needs one of its own. The pointer
        // refers into listed, which must therefore stay alive and unchanged until the last
        // comparison.
        const Instances::Info *expected = Instances::findIn(listed, id);
        Instances::Info found;
        // A value to recognise later: a lookup that fails must leave the caller's record as it
        // was.
        found.name = u"untouched"_s;
        QCOMPARE(Instances::find(id, &found, old), expected != nullptr);
        if (!expected) {
            QCOMPARE(found.name, u"untouched"_s);
            return;
        }
        // Turns a record into strings so that one comparison covers ten fields and a failure shows
        // the differing value. Fields not named here, such as maxMemoryMb, are not compared; a new
        // field has to be added by hand.
        const auto fields = [](const Instances::Info &record) {
            return QStringList{record.id, record.name, record.folder, record.gameDir,
                               record.source, record.mcVersion, record.loader,
                               QString::number(record.lastLaunchTime),
                               QString::number(record.isMain), QString::number(record.pending)};
        };
        QCOMPARE(fields(found), fields(*expected));
    }

    void whereTheOldFolderIs()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString old = makeOldFolder(environment);
        makeInstance(old + u"/instances"_s, u"FromOverride"_s, "name=x\n");
        const QString appDataOld = environment.appDataDir() + u"/HalvoranClient"_s;
        // Main is the only one here with a launch time. The lists below expect it to be left out
        // as the old main instance, although no folder is called HalvoranClient.
        makeInstance(appDataOld + u"/instances"_s, u"Main"_s, "name=x\nlastLaunchTime=5\n");
        makeInstance(appDataOld + u"/instances"_s, u"FromDefault"_s, "name=x\n");

        // With neither an argument nor an override, the folder HalvoranClient in the application
        // data is used.
        QCOMPARE(ids(Instances::list()), (QStringList{u"halvoran"_s, u"FromDefault"_s}));
        // The override may be relative to the current folder and end in a slash.
        Instances::setLegacyDir(QDir::current().relativeFilePath(old) + u"/"_s);
        QCOMPARE(ids(Instances::list()), (QStringList{u"halvoran"_s, u"FromOverride"_s}));
        // A folder passed to list goes before the override, which is still set at this point.
        QCOMPARE(ids(Instances::list(appDataOld)), (QStringList{u"halvoran"_s, u"FromDefault"_s}));
        // An empty override brings back the default folder.
        Instances::setLegacyDir({});
        QCOMPARE(ids(Instances::list()), (QStringList{u"halvoran"_s, u"FromDefault"_s}));

        // The data folder itself is never the previous launcher's folder.
        makeInstance(environment.dataDir() + u"/instances"_s, u"Inside"_s, "name=x\n");
        // Two folders are needed: leaving out one as the old main instance could not by itself
        // empty the list. Neither has a marker, so they are not own instances either. The "/."
        // below checks that the paths are compared in cleaned-up form.
        makeInstance(environment.dataDir() + u"/instances"_s, u"Inside2"_s, "name=x\n");
        QCOMPARE(ids(Instances::list(environment.dataDir() + u"/."_s)), QStringList{u"halvoran"_s});
    }

    // Whatever cannot be resolved to a listed instance falls back to the main one: a missing or
    // malformed file, a value that is empty or no string, or the id of a deleted instance. A
    // pending instance is a valid selection.
    void selection_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("selected");
        QTest::newRow("no file") << QByteArray() << u"halvoran"_s;
        QTest::newRow("malformed") << QByteArray("{\"selected\":") << u"halvoran"_s;
        QTest::newRow("empty") << QByteArray(R"({"selected":""})") << u"halvoran"_s;
        QTest::newRow("a number") << QByteArray(R"({"selected":5})") << u"halvoran"_s;
        QTest::newRow("gone") << QByteArray(R"({"selected":"Deleted"})") << u"halvoran"_s;
        QTest::newRow("own") << QByteArray(R"({"selected":"Mine"})") << u"Mine"_s;
        QTest::newRow("pending") << QByteArray(R"({"selected":"Old"})") << u"Old"_s;
    }

    void selection()
    {
        QFETCH(QByteArray, file);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        // selected() is called without a folder, so the old one has to be set as the override for
        // "Old" to be found.
        Instances::setLegacyDir(makeOldFolder(environment));
        makeInstance(environment.path(u"old/instances"_s), u"Old"_s, "name=x\n");
        makeOwnInstance(Instances::instancesDir(), u"Mine"_s, "name=x\n");
        if (!file.isEmpty())
            writeFile(Paths::dataFile(u"instances.json"_s), file);
        QTEST(Instances::selected(), "selected");
        // Choosing from a listing already at hand must give the same answer as selected().
        QTEST(Instances::selectedIn(Instances::list()), "selected");
    }

    // An empty id is stored as the main instance's id. A file whose top level is an array has no
    // keys to keep, so a new object takes its place.
    void setSelectedKeepsOtherKeys_data()
    {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("other keys stay") << QByteArray(R"({"selected":"a","x":[1]})") << u"b"_s
                                         << QByteArray(R"({"selected":"b","x":[1]})");
        QTest::newRow("empty id") << QByteArray() << QString()
                                  << QByteArray(R"({"selected":"halvoran"})");
        QTest::newRow("array replaced")
            << QByteArray("[1,2]") << u"c"_s << QByteArray(R"({"selected":"c"})");
    }

    void setSelectedKeepsOtherKeys()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, id);
        QFETCH(QByteArray, stored);
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        if (!file.isEmpty())
            writeFile(Paths::dataFile(u"instances.json"_s), file);
        // No instance with these ids exists here. The id is stored all the same, and it is reading
        // the selection that falls back to the main instance.
        Instances::setSelected(id);
        // Compares parsed objects, so spacing and key order do not matter. A file that is missing
        // or unreadable gives no object and fails the comparison.
        QCOMPARE(readJsonFile(Paths::dataFile(u"instances.json"_s)),
                 std::optional(QJsonDocument::fromJson(stored).object()));
    }

    void selectingTheSelectedInstanceWritesNothing()
    {
        TestEnvironment environment;
        Paths::setDataDir(environment.dataDir());
        const QString path = Paths::dataFile(u"instances.json"_s);
        // The spaces inside the braces are the probe: QJsonDocument would not write them this way,
        // so rewriting even the same value would change the bytes.
        const QByteArray asWritten = R"({ "selected" : "a" })";
        writeFile(path, asWritten);
        // Reads the raw bytes, because comparing parsed content would not notice a rewrite.
        const auto bytes = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        // Success is reported although nothing is written. There is no instance "a", so selected()
        // would answer "halvoran"; the new id has to be compared with the stored one.
        QVERIFY(Instances::setSelected(u"a"_s));
        QCOMPARE(bytes(), asWritten);
        // The counterpart: a different id must reach the file, so the check above cannot pass
        // merely because writing does nothing.
        QVERIFY(Instances::setSelected(u"b"_s));
        QCOMPARE(readJsonFile(path)->value("selected"_L1).toString(), u"b"_s);
    }

    // The label depends on isMain first, then on the loader. The loader version appears only for a
    // Fabric instance that is not the main one: "0.15.0" gives "Fabric 0.15.0 · 1.20.1".
    void versionLabel_data()
    {
        QTest::addColumn<bool>("isMain");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("loaderVersion");
        QTest::addColumn<QString>("label");
        QTest::newRow("main") << true << u"fabric"_s << QString() << QString()
                              << u"Halvoran · Fabric"_s;
        QTest::newRow("main with version")
            << true << u"fabric"_s << u"1.21.1"_s << QString() << u"Halvoran · Fabric 1.21.1"_s;
        QTest::newRow("fabric") << false << u"fabric"_s << u"1.20.1"_s << QString()
                                << u"Fabric · 1.20.1"_s;
        QTest::newRow("fabric with loader")
            << false << u"fabric"_s << u"1.20.1"_s << u"0.15.0"_s << u"Fabric 0.15.0 · 1.20.1"_s;
        QTest::newRow("vanilla") << false << u"vanilla"_s << u"1.20.1"_s << QString()
                                 << u"Vanilla 1.20.1"_s;
        QTest::newRow("unknown") << false << u"unknown"_s << QString() << QString()
                                 << u"Unknown version"_s;
        QTest::newRow("neoforge") << false << u"neoforge"_s << u"1.20.1"_s << QString()
                                  << u"NeoForge 1.20.1 · not supported yet"_s;
        QTest::newRow("quilt") << false << u"quilt"_s << u"1.20.1"_s << QString()
                               << u"Quilt 1.20.1 · not supported yet"_s;
        QTest::newRow("forge") << false << u"forge"_s << u"1.20.1"_s << QString()
                               << u"Forge 1.20.1 · not supported yet"_s;
        // Loader names are compared with regard to case, so "Fabric" counts as an unsupported
        // loader and its version 0.15.0 is dropped from the label.
        QTest::newRow("capitalised fabric") << false << u"Fabric"_s << u"1.20.1"_s << u"0.15.0"_s
                                            << u"Fabric 1.20.1 · not supported yet"_s;
        // An empty loader name leaves the space that separates it from the version, so the
        // expected label starts with one.
        QTest::newRow("empty loader")
            << false << QString() << u"1.20.1"_s << QString() << u" 1.20.1 · not supported yet"_s;
    }

    void versionLabel()
    {
        // The record is filled by hand, as the label needs nothing from disk. QFETCH declares a
        // local variable named after the column, hence the copy into each field.
        Instances::Info record;
        QFETCH(bool, isMain);
        record.isMain = isMain;
        QFETCH(QString, loader);
        record.loader = loader;
        QFETCH(QString, mcVersion);
        record.mcVersion = mcVersion;
        QFETCH(QString, loaderVersion);
        record.loaderVersion = loaderVersion;
        QTEST(Instances::displayVersion(record), "label");
    }

    // Normalizing turns backslashes into slashes, resolves "." and "..", drops doubled and
    // trailing slashes and lower-cases the rest: "/a/b/../C/" becomes "/a/C" and then "/a/c". The
    // result serves for comparing; where case matters, opening it could miss the real folder.
    void normalizedPathsCompareEqual()
    {
        QCOMPARE(Instances::normalizedPath(u"C:\\Users\\Alex\\AppData\\HalvoranClient\\"_s),
                 Instances::normalizedPath(u"c:/users/alex/./appdata//halvoranclient/"_s));
        QCOMPARE(Instances::normalizedPath(u"/a/b/../C/"_s), u"/a/c"_s);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in this source file, not in a header, so its generated moc code has to be included after
// it.
QTEST_GUILESS_MAIN(InstancesTest)
#include "tst_instances.moc"
