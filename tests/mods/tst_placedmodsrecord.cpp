#include "ModWorld.h"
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

    // Catches a record that older and newer builds read apart: one of a build that knew no
    // adoption claims its jars as copied in, and what this build adds is optional, beside
    // fields an older build reads as before.
    void readsRecordsOfOlderBuilds()
    {
        ModWorld world;
        const QString copied = world.put(world.modsDir(), u"copied.jar"_s, "copied");
        const QString found = world.put(world.modsDir(), u"found.jar"_s, "found");
        world.put(world.modsDir(), u"../.halvoran-removed-mods/20250101-000000/x.jar"_s, "x");
        // As an earlier build wrote it.
        const QJsonObject older{
            {u"placed"_s, QJsonArray{QJsonObject{{u"file"_s, u"copied.jar"_s},
                                                 {u"sha256"_s, fileSha256(copied)}}}},
            {u"aside"_s, QJsonArray{QJsonObject{{u"file"_s, u"p.jar"_s},
                                                {u"backup"_s, u"20250101-000000/p.jar"_s}}}}};
        world.put(world.path(u"game"_s), u".halvoran-placed-mods.json"_s,
                  QJsonDocument(older).toJson());

        PlacedModsRecord record(world.modsDir());
        QVERIFY(record.claims(u"copied.jar"_s));
        QVERIFY(!record.adopted(u"copied.jar"_s));
        QVERIFY(!record.earlierSetCopiesTold());
        QCOMPARE(record.asides().size(), 1);
        QCOMPARE(record.asides().first().forMod, std::nullopt);
        QCOMPARE(record.checkClaims(), QStringList{u"copied.jar"_s});

        record.adopt(u"found.jar"_s);
        record.adopt(u"copied.jar"_s); // copied in: stays the set's
        record.markEarlierSetCopiesTold(PlacedModsRecord::Write::Now);
        QVERIFY(record.save());
        const QJsonObject written = recordOf(world.modsDir());
        QCOMPARE(written.value("placed"_L1).toArray(),
                 (QJsonArray{
                     QJsonObject{{u"file"_s, u"copied.jar"_s}, {u"sha256"_s, fileSha256(copied)}},
                     QJsonObject{{u"file"_s, u"found.jar"_s},
                                 {u"sha256"_s, fileSha256(found)},
                                 {u"adopted"_s, true}}}));
        QCOMPARE(written.value("aside"_L1).toArray().size(), 1);

        const PlacedModsRecord again(world.modsDir());
        QVERIFY(!again.adopted(u"copied.jar"_s));
        QVERIFY(again.adopted(u"found.jar"_s));
        QVERIFY(again.adopted(u"found.jar.disabled"_s));
        QVERIFY(again.earlierSetCopiesTold());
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
