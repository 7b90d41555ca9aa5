#include "ModJar.h"
#include "ModWorld.h"
#include "mods/HalvoranModSync.h"
#include "mods/ModSetChoice.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestHalvoranModSync : public QObject
{
    Q_OBJECT

private slots:
    // The active set is read afresh on every call, so a set changed on disk is noticed.
    void activeSetFollowsTheDisk()
    {
        ModWorld world;
        const QString appDir = world.path(u"app/halvoran"_s);
        const QString dataDir = world.path(u"data"_s);
        const HalvoranModSync sync(nullptr, dataDir, appDir);
        QString note;
        QCOMPARE(sync.activeModSetDir(&note), QString());
        QCOMPARE(note, u"Application set in %1: no folder"_s.arg(appDir));

        world.put(appDir + u"/mods"_s, u"halvoran-client-1.jar"_s, "jar");
        QCOMPARE(sync.activeModSetDir(), appDir);
        world.put(downloadedModSetDir(dataDir) + u"/mods"_s, u"halvoran-client-2.jar"_s, "jar");
        QCOMPARE(sync.activeModSetDir(&note), downloadedModSetDir(dataDir));
        QCOMPARE(note, QString());
    }
};

QTEST_GUILESS_MAIN(TestHalvoranModSync)
#include "tst_halvoranmodsync.moc"
