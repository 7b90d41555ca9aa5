/*
 * Checks the removal of one version's folders, first the name rule alone and then the deletion on
 * disk. A table feeds folder names to the matching function, and two tests build folders in a
 * temporary directory, remove version 1.21.4 and compare both the returned count and what is left.
 */
#include "InstanceFixtures.h"
#include "ui/logic/VersionRepair.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class VersionRepairTest : public QObject
{
    Q_OBJECT

private slots:
    void matchesOnlyTheVersionAndItsFabricBuilds_data();
    void matchesOnlyTheVersionAndItsFabricBuilds();
    void removesTheVersionsFoldersAndNothingElse();
    void leavesWhatALinkPointsTo();
};

void VersionRepairTest::matchesOnlyTheVersionAndItsFabricBuilds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("matches");
    QTest::newRow("the version") << u"1.21.4"_s << u"1.21.4"_s << true;
    QTest::newRow("a Fabric build") << u"1.21.4-fabric-0.16.9"_s << u"1.21.4"_s << true;
    // "1.21.40" begins with "1.21.4", so a bare prefix match would delete another version's
    // folder.
    QTest::newRow("a longer version") << u"1.21.40"_s << u"1.21.4"_s << false;
    QTest::newRow("a pre-release") << u"1.21.4-pre1"_s << u"1.21.4"_s << false;
    QTest::newRow("other case") << u"1.21.4-Fabric-0.16.9"_s << u"1.21.4"_s << false;
    // An empty version followed by "-fabric-" would fit this name, so an empty version must match
    // nothing.
    QTest::newRow("no version") << u"-fabric-0.16.9"_s << QString() << false;
}

void VersionRepairTest::matchesOnlyTheVersionAndItsFabricBuilds()
{
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(bool, matches);
    QCOMPARE(isVersionFolderOf(name, version), matches);
}

void VersionRepairTest::removesTheVersionsFoldersAndNothingElse()
{
    QTemporaryDir root;
    const QString folder = root.path();
    for (const QString &name :
         {u"1.21.4"_s, u"1.21.4-fabric-0.16.9"_s, u"1.21.40"_s, u"1.21.4-pre1"_s})
        InstanceFixtures::writeFile(folder + u'/' + name + u'/' + name + u".json"_s, "{}");
    // The name begins like a Fabric build's, but a plain file must neither be removed nor counted.
    InstanceFixtures::writeFile(folder + u"/1.21.4-fabric-0.16.9.jar"_s, "file, not a folder");

    QCOMPARE(removeVersionFolders(folder, u"1.21.4"_s), 2);
    // The comparison depends on order: "-" sorts before "0", which puts 1.21.4-pre1 ahead of
    // 1.21.40.
    QCOMPARE(InstanceFixtures::entryNames(folder),
             QStringList({u"1.21.4-fabric-0.16.9.jar"_s, u"1.21.4-pre1"_s, u"1.21.40"_s}));
    QVERIFY(QFile::exists(folder + u"/1.21.40/1.21.40.json"_s));
}

// A version folder that is a link elsewhere goes as a link; the place it names keeps its files.
void VersionRepairTest::leavesWhatALinkPointsTo()
{
    QTemporaryDir root;
    const QString outside = InstanceFixtures::makeDir(root.filePath(u"elsewhere"_s));
    InstanceFixtures::writeFile(outside + u"/keep.txt"_s, "kept");
    const QString versions = InstanceFixtures::makeDir(root.filePath(u"versions"_s));
    QVERIFY(QFile::link(outside, versions + u"/1.21.4"_s));

    QCOMPARE(removeVersionFolders(versions, u"1.21.4"_s), 1);
    QVERIFY(InstanceFixtures::entryNames(versions).isEmpty());
    // An empty versions folder alone would not show whether the deletion had followed the link and
    // emptied its target.
    QCOMPARE(InstanceFixtures::fileContent(outside + u"/keep.txt"_s), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(VersionRepairTest)
#include "tst_versionrepair.moc"
