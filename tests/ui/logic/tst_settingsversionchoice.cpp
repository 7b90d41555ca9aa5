/*
 * Checks the version choices for an instance's settings: the game versions offered, the loader
 * entry preselected, and whether an instance may be changed at all. The first two go through
 * gameVersionChoices and loaderChoices, the last through SettingsVersionChoice::isChangeable. The
 * offered versions come from a table run against two lists built inside the checking slot, so a
 * new row has to be worked out from those lists.
 */
#include "ui/logic/PlatformChoices.h"
#include "ui/logic/SettingsVersionChoice.h"

#include <QTest>

using namespace Qt::StringLiterals;
using VersionLists::FabricVersion;
using VersionLists::GameVersion;

class SettingsVersionChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void offeredVersions_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<bool>("snapshots");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("plain releases")
            << u"vanilla"_s << false << u"1.21.11"_s << QStringList{u"1.21.11"_s, u"1.20.1"_s};
        QTest::newRow("plain with snapshots")
            << u"vanilla"_s << true << u"1.21.11"_s
            << QStringList{u"25w46a"_s, u"1.21.11"_s, u"1.20.1"_s};
        // With snapshots off, 25w46a is still offered because it is the instance's own, at its
        // manifest position.
        QTest::newRow("own snapshot stays offered")
            << u"vanilla"_s << false << u"25w46a"_s
            << QStringList{u"25w46a"_s, u"1.21.11"_s, u"1.20.1"_s};
        QTest::newRow("fabric stable")
            << u"fabric"_s << false << u"1.20.1"_s << QStringList{u"1.21.11"_s, u"1.20.1"_s};
        // 25w46a is missing here although snapshots are on: for fabric the choices come from the
        // fabric list, which does not contain it.
        QTest::newRow("fabric with snapshots")
            << u"fabric"_s << true << u"1.20.1"_s
            << QStringList{u"1.21.11"_s, u"1.21.11-rc1"_s, u"1.20.1"_s};
        QTest::newRow("fabric own unstable")
            << u"fabric"_s << false << u"1.21.11-rc1"_s
            << QStringList{u"1.21.11"_s, u"1.21.11-rc1"_s, u"1.20.1"_s};
    }
    // Catches an old kind offered, a snapshot shown while hidden, or the own version lost.
    void offeredVersions()
    {
        QFETCH(QString, platform);
        QFETCH(bool, snapshots);
        QFETCH(QString, own);
        // b1.7.3 is in no expected list, so any row fails if its kind slips through.
        const QList<GameVersion> manifest{{u"25w46a"_s, u"snapshot"_s},
                                          {u"1.21.11"_s, u"release"_s},
                                          {u"1.20.1"_s, u"release"_s},
                                          {u"b1.7.3"_s, u"old_beta"_s}};
        const QList<FabricVersion> fabric{
            {u"1.21.11"_s, true}, {u"1.21.11-rc1"_s, false}, {u"1.20.1"_s, true}};
        // QTEST reads the expected value from the named column itself, which is why "offered" has
        // no QFETCH.
        QTEST(gameVersionChoices(platform, manifest, fabric, snapshots, own), "offered");
    }

    // The instance's own loader is preselected only in the list of its own game version.
    void loaderPreselection()
    {
        // The flag is on the second loader on purpose: the "(latest)" suffix must follow the flag,
        // not the first position.
        const QList<FabricVersion> loaders{{u"0.15.0"_s, false}, {u"0.14.22"_s, true}};
        const LoaderChoices ownList = loaderChoices(loaders, false, true, u"0.14.22"_s);
        QCOMPARE(ownList.entries.first().text, u"Latest (recommended)"_s);
        QCOMPARE(ownList.entries.at(1).text, u"0.15.0"_s);
        QCOMPARE(ownList.entries.at(2).text, u"0.14.22 (latest)"_s);
        // The default entry takes index 0, so 0.14.22, second in the list, is at 2.
        QCOMPARE(ownList.selected, 2);
        QCOMPARE(loaderChoices(loaders, false, false, u"0.14.22"_s).selected, 0);
        QCOMPARE(loaderChoices({}, true, true, QString()).entries.first().text,
                 u"Halvoran default"_s);
    }

    // One instance is reused and altered step by step. isMain is set last because it stays set:
    // from there on the main instance is changeable even with the loader "unknown".
    void changeableInstances()
    {
        Instances::Info instance;
        instance.loader = u"forge"_s;
        QVERIFY(!SettingsVersionChoice::isChangeable(instance));
        instance.loader = u"Fabric"_s;
        QVERIFY(!SettingsVersionChoice::isChangeable(instance));
        instance.loader = u"vanilla"_s;
        QVERIFY(SettingsVersionChoice::isChangeable(instance));
        instance.loader = u"unknown"_s;
        instance.isMain = true;
        QVERIFY(SettingsVersionChoice::isChangeable(instance));
    }
};

QTEST_GUILESS_MAIN(SettingsVersionChoiceTest)
#include "tst_settingsversionchoice.moc"
