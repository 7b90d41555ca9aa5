// Where an instance's content of each kind lives, also for one still in the old launcher.
#include "TestEnvironment.h"
#include "InstanceFixtures.h"
#include "ui/logic/InstanceContentDir.h"

#include <QTest>

using namespace Qt::StringLiterals;

class InstanceContentDirTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The kinds travel as plain numbers and are cast to ContentKind in folders(), so these rows
    // also pin the enumerators to the values 0 to 3; reordering the enum breaks them.
    void folders_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("mods") << 0 << u"/mods"_s;
        QTest::newRow("resource packs") << 1 << u"/resourcepacks"_s;
        QTest::newRow("shaders") << 2 << u"/shaderpacks"_s;
        QTest::newRow("data packs live in the worlds") << 3 << u"/saves"_s;
    }

    void folders()
    {
        QFETCH(int, kind);
        QFETCH(QString, suffix);
        TestEnvironment environment;
        Instances::Info own;
        own.gameDir = environment.path(u"data/instances/pack/minecraft"_s);
        // An instance that is not pending uses its own game folder: gameDir plus "/mods" for kind
        // 0.
        QCOMPARE(contentDir(own, ContentKind(kind)), own.gameDir + suffix);

        Instances::Info pending;
        pending.pending = true;
        pending.gameDir = environment.path(u"data/instances/Old/.minecraft"_s); // not made yet
        // While an instance is pending its files are still in the source, so the answer is built
        // from there, for example source + "/.minecraft" + "/mods", and gameDir is not used.
        pending.source = InstanceFixtures::makeInstance(environment.path(u"old/instances"_s),
                                                        u"Old"_s, "name=Old\n", {},
                                                        u".minecraft"_s);
        QCOMPARE(contentDir(pending, ContentKind(kind)), pending.source + u"/.minecraft"_s + suffix);
    }

    // Without a game folder there is no content folder, never one at the root.
    void pendingWithoutGameFolder()
    {
        TestEnvironment environment;
        Instances::Info pending;
        pending.pending = true;
        // This source exists but holds no game folder, so there is nothing to append "/mods" to.
        pending.source = InstanceFixtures::makeDir(environment.path(u"old/instances/Bare"_s));
        QCOMPARE(contentDir(pending, ContentKind::Mods), QString());
        // Appending to an empty gameDir would give "/saves", an absolute path; the result has to
        // be empty instead.
        QCOMPARE(contentDir(Instances::Info(), ContentKind::DataPacks), QString());
    }
};

QTEST_GUILESS_MAIN(InstanceContentDirTest)
#include "tst_instancecontentdir.moc"
