#include "ModWorld.h"
#include "PlacedRecords.h"
#include "mods/ModPrepResult.h"
#include "mods/PlacedModsRecord.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// As the build before wrote it at a Play with the set that copied in its lithium and Sodium,
// took the player's aside for them, and took out iris, which the set can't run with.
const char previousBuildsPlay[] = R"({
    "aside": [
        {
            "backup": "20261218-093320/lithium.jar",
            "file": "lithium.jar",
            "mod": "lithium"
        },
        {
            "backup": "20261218-093320/sodium-fabric-0.6.0+mc1.21.4.jar",
            "file": "sodium-fabric-0.6.0+mc1.21.4.jar",
            "mod": "sodium"
        },
        {
            "backup": "20261218-093320/iris-1.8.0.jar",
            "file": "iris-1.8.0.jar",
            "mod": ""
        }
    ],
    "placed": [
        {
            "file": "lithium-fabric-0.18.1+mc1.21.11.jar",
            "sha256": "6a5d818150bdf7f51c33610eb2e1810b1c94d4fe1f0aec374ab5df0f4f459fbd"
        },
        {
            "file": "sodium-0.6.13.jar",
            "sha256": "6f812c09390cad717394f3313827353f1e73b6ec89bb03559476064493b5e3b9"
        }
    ]
}
)";

// As a build that noted no mod wrote it, once the set copied in its Sodium for the player's.
const char recordNotingNoMod[] = R"({
    "aside": [
        {
            "backup": "20261218-093320/sodium-fabric-0.6.0+mc1.21.4.jar",
            "file": "sodium-fabric-0.6.0+mc1.21.4.jar"
        }
    ],
    "placed": [
        {
            "file": "sodium-0.6.13.jar",
            "sha256": "6f812c09390cad717394f3313827353f1e73b6ec89bb03559476064493b5e3b9"
        }
    ]
}
)";

// As a build that took nothing aside wrote it.
const char recordOfClaimsOnly[] = R"({
    "placed": [
        {
            "file": "sodium-0.6.13.jar",
            "sha256": "6f812c09390cad717394f3313827353f1e73b6ec89bb03559476064493b5e3b9"
        }
    ]
}
)";

// Jars of the player's with names as long as file systems allow, as a pass takes them aside,
// each depth folders down.
QList<PlacedModsRecord::Aside> longNamedJars(int count, int depth = 0)
{
    QList<PlacedModsRecord::Aside> jars;
    const QString padding(220, u'x');
    const QString folders = QString(padding + u'/').repeated(depth);
    for (int n = 0; n < count; ++n) {
        const QString file = u"%1%2-%3.jar"_s.arg(folders, padding).arg(n);
        jars.append({file, u"20250304-050607/"_s + file, QString()});
    }
    return jars;
}

QStringList files(const QList<PlacedModsRecord::Aside> &jars)
{
    QStringList names;
    for (const PlacedModsRecord::Aside &jar : jars)
        names.append(jar.file);
    return names;
}

QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject recordOf(const QString &modsDir)
{
    return QJsonDocument::fromJson(fileContent(PlacedModsRecord::pathFor(modsDir))).object();
}

} // namespace

class TestPlacedModsRecord : public QObject
{
    Q_OBJECT

private slots:
    // Catches a record written past what is read: 2,300 jars with long names made a record of
    // more than 1 MiB that was then ignored, and none of the jars came back. Whatever the record
    // writes, it reads back.
    void readsBackWhatItWrites()
    {
        ModWorld world;
        const QList<PlacedModsRecord::Aside> jars = longNamedJars(2300);
        QVERIFY(QDir().mkpath(world.modsDir()));
        PlacedModsRecord record(world.modsDir());
        QString error;
        QCOMPARE(record.takingAside(jars, &error), jars.size());
        QVERIFY2(QFileInfo(PlacedModsRecord::pathFor(world.modsDir())).size() > 1024 * 1024,
                 "the record should be larger than the old limit");
        QCOMPARE(files(PlacedModsRecord(world.modsDir()).asides()), files(jars));
    }

    // Catches a record that grows past what it reads back: the jars that would make it so are
    // not listed, none of the player's may move, the reason says why, and the record on disk
    // stays as it was, still read back whole.
    void refusesToGrowPastWhatItReads()
    {
        ModWorld world;
        const QList<PlacedModsRecord::Aside> first = longNamedJars(2);
        QVERIFY(QDir().mkpath(world.modsDir()));
        PlacedModsRecord record(world.modsDir());
        QCOMPARE(record.takingAside(first, nullptr), first.size());
        const QByteArray written = fileContent(PlacedModsRecord::pathFor(world.modsDir()));

        QString error;
        QCOMPARE(record.takingAside(longNamedJars(2500, 16), &error), 0);
        QCOMPARE(error, u"it would be larger than the 16 MiB that Halvoran reads back"_s);
        QCOMPARE(fileContent(PlacedModsRecord::pathFor(world.modsDir())), written);
        QCOMPARE(files(record.asides()), files(first));
        QCOMPARE(files(PlacedModsRecord(world.modsDir()).asides()), files(first));
    }

    void readsRecordsOfEarlierBuilds_data()
    {
        QTest::addColumn<QByteArray>("record"); // as the build wrote it
        QTest::addColumn<QStringList>("claims");
        QTest::addColumn<QStringList>("asides"); // "file (mod)", or "file" for the jar's own
        const QString stamp = u"20261218-093320/"_s;
        const QString lithiumDigest =
            u"6a5d818150bdf7f51c33610eb2e1810b1c94d4fe1f0aec374ab5df0f4f459fbd"_s;
        const QString heldFabricApi = u"fabric-api-0.119.2+1.21.4.jar"_s;

        QTest::newRow("the build before, its set's jar found in place")
            << earlierRecordClaiming(u"lithium.jar"_s, lithiumDigest)
            << QStringList{u"lithium.jar"_s} << QStringList();
        QTest::newRow("the build before, a jar taken aside by its bytes")
            << earlierRecordTakingAsideByBytes(heldFabricApi, stamp + heldFabricApi)
            << QStringList() << QStringList{heldFabricApi};
        QTest::newRow("the build before, a Play with the set")
            << QByteArray(previousBuildsPlay)
            << QStringList{u"lithium-fabric-0.18.1+mc1.21.11.jar"_s, u"sodium-0.6.13.jar"_s}
            << QStringList{u"lithium.jar (lithium)"_s,
                           u"sodium-fabric-0.6.0+mc1.21.4.jar (sodium)"_s, u"iris-1.8.0.jar"_s};
        QTest::newRow("a build that noted no mod")
            << QByteArray(recordNotingNoMod) << QStringList{u"sodium-0.6.13.jar"_s}
            << QStringList{u"sodium-fabric-0.6.0+mc1.21.4.jar"_s};
        QTest::newRow("a build that took nothing aside")
            << QByteArray(recordOfClaimsOnly) << QStringList{u"sodium-0.6.13.jar"_s}
            << QStringList();
    }

    // Catches the player's jars in a record of an earlier build read as the set's: that build
    // claimed the jars it found in place as if it had copied them in, and listed the jars it
    // took aside by their bytes under an empty mod, so its claims read as found in place and
    // such a jar as one of its own mod. Written again, the record takes this build's shape and
    // reads back the same.
    void readsRecordsOfEarlierBuilds()
    {
        QFETCH(QByteArray, record);
        QFETCH(QStringList, claims);
        ModWorld world;
        putRecord(world, record);

        PlacedModsRecord read(world.modsDir());
        QCOMPARE(read.claimedDigests().size(), claims.size());
        for (const QString &name : std::as_const(claims)) {
            QVERIFY2(read.claims(name), qPrintable(name));
            QVERIFY2(read.adopted(name), qPrintable(name));
        }
        QTEST(asidesOf(read), "asides");
        QVERIFY(!read.earlierSetCopiesTold());

        read.markEarlierSetCopiesTold(PlacedModsRecord::Write::Now);
        QVERIFY(read.save());
        const QJsonObject written = recordOf(world.modsDir());
        QCOMPARE(written.value("formatVersion"_L1), QJsonValue(2));
        const QJsonArray placed = written.value("placed"_L1).toArray();
        QCOMPARE(placed.size(), claims.size());
        for (const QJsonValue &claim : placed)
            QCOMPARE(claim["adopted"_L1], QJsonValue(true));
        const PlacedModsRecord again(world.modsDir());
        QCOMPARE(again.claimedDigests(), read.claimedDigests());
        for (const QString &name : std::as_const(claims))
            QVERIFY2(again.adopted(name), qPrintable(name));
        QTEST(asidesOf(again), "asides");
        QVERIFY(again.earlierSetCopiesTold());
    }

    // Catches this build's record read as an earlier build's: the jars it copied in would stay
    // once the set stops applying, and the jars it took out for another reason would come back
    // at every Play with the set.
    void readsBackWhatThisBuildWrote()
    {
        ModWorld world;
        world.put(world.modsDir(), u"copied.jar"_s, "copied");
        world.put(world.modsDir(), u"found.jar"_s, "found");
        PlacedModsRecord record(world.modsDir());
        record.claim(u"copied.jar"_s);
        record.adopt(u"found.jar"_s);
        record.adopt(u"copied.jar"_s); // copied in: stays the set's
        record.markEarlierSetCopiesTold(PlacedModsRecord::Write::WithNextChange);
        const QList<PlacedModsRecord::Aside> jars{
            {u"p.jar"_s, u"20250101-000000/p.jar"_s, u"Sodium"_s},
            {u"q.jar"_s, u"20250101-000000/q.jar"_s, QString()}};
        QCOMPARE(record.takingAside(jars, nullptr), jars.size());

        const PlacedModsRecord read(world.modsDir());
        QCOMPARE(read.claimedDigests(), record.claimedDigests());
        QVERIFY(read.claims(u"copied.jar"_s));
        QVERIFY(!read.adopted(u"copied.jar"_s));
        QVERIFY(read.adopted(u"found.jar"_s));
        QVERIFY(read.adopted(u"found.jar.disabled"_s));
        QCOMPARE(asidesOf(read), (QStringList{u"p.jar (sodium)"_s, u"q.jar ()"_s}));
        QVERIFY(read.earlierSetCopiesTold());
    }

    // Catches the note that the player was told of the set's bytes in the backups being lost
    // with an emptied record (the player would be told again), or kept where there are no
    // backups (a record in every instance without the set).
    void keepsTheToldNoteWhileBackupsAreThere()
    {
        ModWorld world;
        QVERIFY(QDir().mkpath(world.modsDir()));
        const QString path = PlacedModsRecord::pathFor(world.modsDir());
        {
            PlacedModsRecord record(world.modsDir());
            record.markEarlierSetCopiesTold(PlacedModsRecord::Write::WithNextChange);
            QVERIFY(record.save());
            QVERIFY(!QFileInfo::exists(path));
            record.markEarlierSetCopiesTold(PlacedModsRecord::Write::Now);
            QVERIFY(record.save());
            QVERIFY(!QFileInfo::exists(path));
        }
        world.put(world.removedDir(), u"20250101-000000/x.jar"_s, "x");
        PlacedModsRecord record(world.modsDir());
        record.markEarlierSetCopiesTold(PlacedModsRecord::Write::Now);
        QVERIFY(record.save());
        QVERIFY(PlacedModsRecord(world.modsDir()).earlierSetCopiesTold());
    }
};

QTEST_GUILESS_MAIN(TestPlacedModsRecord)
#include "tst_placedmodsrecord.moc"
