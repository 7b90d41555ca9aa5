// What the launcher reads of the previous launcher's folder.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/LegacyFolder.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using InstanceFixtures::makeInstance;

// Builds small old-launcher folders on disk and checks what the LegacyImport functions read from
// them: which instances are listed, which one counts as the main one, how an instance's name is
// cleaned, and which jars count as managed. Tests that touch the disk create their own
// TestEnvironment as a local, so nothing carries over between tests or data rows. Slots ending in
// _data only fill a table; the slot with the same name without that ending then runs once per row
// and compares against the row's expected column.
class LegacyFolderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsOnlyInstanceFolders()
    {
        TestEnvironment environment;
        const QString instances = environment.path(u"old/instances"_s);
        // The two instances that must be listed differ in their game folder: Alpha is given
        // .minecraft, beta keeps the default name. They are made in reverse order, so the expected
        // list also shows that the result is sorted and not in creation order.
        makeInstance(instances, u"beta"_s, {});
        makeInstance(instances, u"Alpha"_s, {}, {}, u".minecraft"_s);
        // These three must be left out, each for its own reason: a complete instance whose name
        // starts with a dot, a folder with saves but no game folder, and a plain file.
        makeInstance(instances, u".hidden"_s, {});
        InstanceFixtures::makeDir(instances + u"/NoGame/saves"_s);
        InstanceFixtures::writeFile(instances + u"/file.txt"_s, "x");
        QCOMPARE(LegacyImport::listOldInstances(environment.path(u"old"_s)),
                 (QStringList{u"Alpha"_s, u"beta"_s}));
        QCOMPARE(LegacyImport::listOldInstances(environment.path(u"missing"_s)), QStringList());
    }

    // Instance and game folders that are links are listed only when they stay inside: the old
    // folder for an instance folder, the instance folder for its game folder.
    void linkedFoldersAreListedOnlyInside()
    {
        TestEnvironment environment;
        const QString old = environment.path(u"old"_s);
        const QString instances = old + u"/instances"_s;
        const QString outside = environment.path(u"outside"_s);
        makeInstance(instances, u"Real"_s, {});
        makeInstance(outside, u"Elsewhere"_s, {});
        makeInstance(old + u"/kept"_s, u"Moved"_s, {});
        InstanceFixtures::makeDir(instances + u"/GameOutside"_s);
        InstanceFixtures::makeDir(instances + u"/GameOfSibling"_s);
        InstanceFixtures::makeDir(instances + u"/.dotted"_s);
        // Each pair is target, then link. LinkedOut leaves the old folder and is dropped, while
        // LinkedIn points beside the instances folder but still inside the old one and is kept.
        // GameOfSibling is dropped although its target lies inside the old folder, because a game
        // folder must stay within its own instance.
        const QList<std::pair<QString, QString>> links{
            {outside + u"/Elsewhere"_s, instances + u"/LinkedOut"_s},
            {old + u"/kept/Moved"_s, instances + u"/LinkedIn"_s},
            {outside + u"/Elsewhere/minecraft"_s, instances + u"/GameOutside/minecraft"_s},
            {instances + u"/Real/minecraft"_s, instances + u"/GameOfSibling/minecraft"_s},
            {outside + u"/Elsewhere/minecraft"_s, instances + u"/.dotted/minecraft"_s}};
        for (const auto &[target, link] : links)
            QVERIFY2(QFile::link(target, link), qPrintable(link));
        QCOMPARE(LegacyImport::listOldInstances(old), (QStringList{u"LinkedIn"_s, u"Real"_s}));
        QCOMPARE(LegacyImport::instanceFolders(old, true), (QStringList{u"LinkedIn"_s, u"Real"_s}));
        // The listing follows the old folder's own link to where it really is.
        QVERIFY(QFile::link(old, environment.path(u"old-link"_s)));
        QCOMPARE(LegacyImport::listOldInstances(environment.path(u"old-link"_s)),
                 (QStringList{u"LinkedIn"_s, u"Real"_s}));
    }

    void findsTheMainInstance_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<QByteArray>>("launchTimes"); // one per name; empty: no value
        QTest::addColumn<QByteArray>("launcherCfg");
        QTest::addColumn<QString>("expected");

        // HalvoranClient stands last on purpose: when a row expects it, the result cannot come
        // from simply taking the first name.
        const QStringList three{u"A"_s, u"B"_s, u"HalvoranClient"_s};
        const QList<QByteArray> noTimes{{}, {}, {}};
        QTest::newRow("selected exactly")
            << three << noTimes << QByteArray("SelectedInstance=B\n") << u"B"_s;
        // The match is case-sensitive, so "b" does not select B and the choice falls to the
        // instance named HalvoranClient.
        QTest::newRow("selected in other case")
            << three << noTimes << QByteArray("SelectedInstance=b\n") << u"HalvoranClient"_s;
        QTest::newRow("selected not listed")
            << three << noTimes << QByteArray("SelectedInstance=Gone\n") << u"HalvoranClient"_s;
        // With no selection and no HalvoranClient in the list, the highest launch time decides: 9
        // beats 5 and 7, so B wins.
        QTest::newRow("newest launch")
            << QStringList{u"A"_s, u"B"_s, u"C"_s} << QList<QByteArray>{"5", "9", "7"}
            << QByteArray() << u"B"_s;
        QTest::newRow("tie goes to the first")
            << QStringList{u"A"_s, u"B"_s} << QList<QByteArray>{"9", "9"} << QByteArray() << u"A"_s;
        // A missing time and one that is not a number rank the same, so the first name is taken.
        QTest::newRow("nothing launched")
            << QStringList{u"A"_s, u"B"_s} << QList<QByteArray>{{}, "soon"} << QByteArray()
            << u"A"_s;
        // A negative time loses even without a rival, so the result is empty, unlike the missing
        // time in the row above.
        QTest::newRow("negative never wins")
            << QStringList{u"A"_s} << QList<QByteArray>{"-5"} << QByteArray() << QString();
        QTest::newRow("no instances")
            << QStringList() << QList<QByteArray>() << QByteArray() << QString();
    }

    void findsTheMainInstance()
    {
        QFETCH(QStringList, names);
        QFETCH(QList<QByteArray>, launchTimes);
        QFETCH(QByteArray, launcherCfg);
        TestEnvironment environment;
        const QString old = InstanceFixtures::makeDir(environment.path(u"old"_s));
        // names and launchTimes are read with the same index, so a row needs as many times as
        // names. With no names the loop writes nothing, and not even the instances folder exists.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QByteArray cfg = launchTimes[i].isEmpty()
                                       ? QByteArray("name=x\n")
                                       : "lastLaunchTime=" + launchTimes[i] + '\n';
            makeInstance(old + u"/instances"_s, names[i], cfg);
        }
        // Rows without launcher settings leave the file out altogether, which covers the case of a
        // missing configuration.
        if (!launcherCfg.isEmpty())
            InstanceFixtures::writeFile(old + u"/HalvoranClient.cfg"_s,
                                        "[General]\n" + launcherCfg);
        QTEST(LegacyImport::findMainInstance(old), "expected");
    }

    void instanceNameDropsUnsafeCharacters_data()
    {
        QTest::addColumn<QByteArray>("cfg");
        QTest::addColumn<QString>("expected");
        QTest::newRow("configured name")
            << QByteArray("name=a/b:c\\d*e?f\"g<h>i|j\n") << u"abcdefghij"_s;
        QTest::newRow("empty name") << QByteArray("name=\n") << u"OldFolder"_s;
        QTest::newRow("no name") << QByteArray("iconKey=x\n") << u"OldFolder"_s;
        // The fallback to the folder name depends on the configured value, not on the cleaned one:
        // "//" is not empty, so it is cleaned down to an empty result that callers must expect.
        QTest::newRow("nothing left") << QByteArray("name=//\n") << QString();
        // Blanks at both ends are trimmed; only the inner one stays.
        QTest::newRow("blanks stay") << QByteArray("name= My World \n") << u"My World"_s;
    }

    void instanceNameDropsUnsafeCharacters()
    {
        QFETCH(QByteArray, cfg);
        TestEnvironment environment;
        const QString instances = environment.path(u"old/instances"_s);
        makeInstance(instances, u"OldFolder"_s, cfg);
        QTEST(LegacyImport::instanceName(instances, u"OldFolder"_s), "expected");
    }

    void managedJars_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("managed");
        QTest::newRow("client") << u"halvoran-client-1.2.jar"_s << true;
        QTest::newRow("product word") << u"Halvoran-Extras.JAR"_s << true;
        // A single .disabled after .jar is accepted, but the last row shows that a second one is
        // not.
        QTest::newRow("fabric api disabled") << u"fabric-api-0.92.jar.disabled"_s << true;
        QTest::newRow("other ending") << u"halvoran-client-1.2.zip"_s << false;
        // The known prefix must open the file name; finding it further in is not enough.
        QTest::newRow("something before") << u"my-halvoran-client.jar"_s << false;
        QTest::newRow("no hyphen") << u"halvoranclient.jar"_s << false;
        QTest::newRow("other mod") << u"sodium-0.5.jar"_s << false;
        QTest::newRow("disabled twice") << u"fabric-api-1.jar.disabled.disabled"_s << false;
    }

    void managedJars()
    {
        QFETCH(QString, fileName);
        QTEST(LegacyImport::isManagedJar(fileName), "managed");
    }

    void defaultSourceIsUnderAppData()
    {
        TestEnvironment environment;
        const QString expected = environment.appDataDir() + u"/HalvoranClient"_s;
        // Asked before the folder is created and again after, so the path must not depend on
        // whether it exists.
        QCOMPARE(LegacyImport::defaultSourceDir(), expected); // also when missing
        InstanceFixtures::makeDir(expected);
        QCOMPARE(LegacyImport::defaultSourceDir(), expected);
    }
};

QTEST_GUILESS_MAIN(LegacyFolderTest)
#include "tst_legacyfolder.moc"
