#include "ModWorld.h"
#include "mods/PlacedModsRecord.h"

#include <QDir>
#include <QFile>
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
};

QTEST_GUILESS_MAIN(TestPlacedModsRecord)
#include "tst_placedmodsrecord.moc"
