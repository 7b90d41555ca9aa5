// The instance-listing road as a script meets it: the exact lines and the exit code.
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using InstanceFixtures::makeInstance;
using InstanceFixtures::pack;

// Each slot builds its folders in a fresh TestEnvironment, runs the launcher once and keeps just
// the lines that start with INSTANCE, so other output cannot upset the comparison.
class InstanceListingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsOneLinePerInstance()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = environment.path(u"old"_s);
        // The memory override sits in a hidden file inside the halvoran folder. Both keys are set,
        // and the expected line for halvoran ends in mem=8192.
        InstanceFixtures::writeFile(data + u"/instances/halvoran/.halvoran-instance.cfg"_s,
                                    "OverrideMemory=true\nMaxMemAlloc=8192\n");
        // Fresh has no memory keys, so its line must end in mem=0. Its folder already lies in the
        // data folder, hence pending=0.
        const QString own = InstanceFixtures::makeOwnInstance(data + u"/instances"_s, u"Fresh"_s,
                                                              "name=Fresh Pack\n");
        InstanceFixtures::writeFile(own + u"/mmc-pack.json"_s, pack(u"1.20.1"_s));
        makeInstance(old + u"/instances"_s, u"Main"_s, "name=Old Main\n");
        // SelectedInstance names Main, and Main is the one old instance missing from the expected
        // lines, while Quilted and Halvoran appear with pending=1.
        InstanceFixtures::writeFile(old + u"/HalvoranClient.cfg"_s,
                                    "[General]\nSelectedInstance=Main\n");
        makeInstance(old + u"/instances"_s, u"Quilted"_s,
                     "name=Quilt Fun\nOverrideMemory=true\nMaxMemAlloc=4096\nlastLaunchTime=3\n",
                     pack(u"1.20.4"_s, u"org.quiltmc.quilt-loader"_s, u"0.23"_s), u".minecraft"_s);
        // This folder name differs from the existing halvoran only in letter case. The expected id
        // becomes legacy-Halvoran, which keeps the two apart.
        makeInstance(old + u"/instances"_s, u"Halvoran"_s, "name=Lookalike\n",
                     pack(u"1.19.2"_s, u"net.fabricmc.fabric-loader"_s, u"0.14.9"_s));
        const QByteArray before = InstanceFixtures::treeHash(old);

        const LauncherRun run =
            runLauncher(environment, {u"--instances-only"_s, u"--no-legacy-import"_s, u"--dir"_s,
                                      data, u"--legacy-dir"_s, old});
        QCOMPARE(run.exitCode, 0);
        const QString instances = data + u"/instances"_s;
        // Comparing whole lists checks count and order as well as wording. The game paths of the
        // pending instances already point below the new data folder, although their files still
        // lie in the old one.
        QCOMPARE(run.lines.filter(QRegularExpression(u"^INSTANCE "_s)),
                 (QStringList{
                     u"INSTANCE id=halvoran name=Halvoran Client version=Halvoran · Fabric "
                     u"loader=fabric pending=0 supported=1 game="_s
                         + instances + u"/halvoran mem=8192"_s,
                     u"INSTANCE id=Fresh name=Fresh Pack version=Vanilla 1.20.1 loader=vanilla "
                     u"pending=0 supported=1 game="_s
                         + instances + u"/Fresh/minecraft mem=0"_s,
                     u"INSTANCE id=Quilted name=Quilt Fun version=Quilt 1.20.4 · not supported yet "
                     u"loader=quilt pending=1 supported=0 game="_s
                         + instances + u"/Quilted/.minecraft mem=4096"_s,
                     u"INSTANCE id=legacy-Halvoran name=Lookalike version=Fabric 0.14.9 · 1.19.2 "
                     u"loader=fabric pending=1 supported=1 game="_s
                         + instances + u"/legacy-Halvoran/minecraft mem=0"_s}));
        // With the import switched off, listing must leave the old folder as it was.
        QCOMPARE(InstanceFixtures::treeHash(old), before);
    }

    // The override is read at start-up: a relative folder is taken from the working folder.
    void relativeLegacyFolder()
    {
        TestEnvironment environment;
        // No SelectedInstance is written here. Main alone is given a lastLaunchTime, and Main is
        // the one expected to be absent from the listing.
        makeInstance(environment.path(u"old/instances"_s), u"Main"_s, "lastLaunchTime=9\n");
        makeInstance(environment.path(u"old/instances"_s), u"Other"_s, "name=Other\n");
        const LauncherRun run =
            runLauncher(environment, {u"--instances-only"_s, u"--no-legacy-import"_s, u"--dir"_s,
                                      u"data"_s, u"--legacy-dir"_s, u"old"_s});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.lines.filter(QRegularExpression(u"^INSTANCE "_s));
        // The size is checked first because a failed QCOMPARE returns from the slot, which keeps
        // at(1) in range.
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(1).startsWith(u"INSTANCE id=Other name=Other "_s),
                 qPrintable(lines.at(1)));
    }
};

QTEST_GUILESS_MAIN(InstanceListingTest)
#include "tst_instancelisting.moc"
