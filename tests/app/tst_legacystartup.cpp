// What start-up does with the previous launcher's data: the listing road prints the import,
// reconcile and identity lines before the instances; the window roads import only when meant to.
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;
using InstanceFixtures::fileContent;
using InstanceFixtures::setModified;
using InstanceFixtures::writeFile;

namespace {

// The tag of each printed line that has one, in order.
QStringList tags(const LauncherRun &run)
{
    // Lines without a tag are skipped and repeated tags are kept, so three INSTANCE lines give
    // three entries and a comparison with a list checks both count and order.
    QStringList found;
    // The tag must start the line and be followed by a space: "LEGACY_RECONCILE_RESULT []" yields
    // LEGACY_RECONCILE_RESULT, while a bare word such as FIRST_FRAME yields nothing. Being static,
    // the pattern is built once.
    static const QRegularExpression tagged(u"^([A-Z_]+) "_s);
    for (const QString &line : run.lines) {
        const QRegularExpressionMatch match = tagged.match(line);
        if (match.hasMatch())
            found.append(match.captured(1));
    }
    return found;
}

// Plants the id that the identity step is expected to carry over. It must run before the launcher
// does; the listing test later looks for the same old-install-id in the file named by
// ourIdStore().
void giveTheOldLauncherAnId(const TestEnvironment &environment)
{
    environment.writeFile(u"home/.config/HalvoranClient/HalvoranClient.conf"_s,
                          "[Halvoran]\nLauncherInstanceId=old-install-id\n");
}

QString ourIdStore(const TestEnvironment &environment)
{
    return environment.path(u"home/.config/Halvoran/Halvoran Launcher.conf"_s);
}

} // namespace

// The slots share one pattern: build an old folder in a fresh TestEnvironment, run the launcher
// once, then check the printed tags together with the files left behind. The files matter as much
// as the output, since legacy-import.json is what marks an import as done for a later start.
class LegacyStartupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listingRunsTheStartupImportFirst()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        giveTheOldLauncherAnId(environment);

        const LauncherRun run = runLauncher(
            environment, {u"--instances-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QCOMPARE(run.exitCode, 0);
        // One comparison fixes the whole sequence. The three INSTANCE tags come last, so the
        // listing already reflects the finished import.
        QCOMPARE(tags(run), (QStringList{u"LEGACY_IMPORT"_s, u"LEGACY_RECONCILE_RESULT"_s,
                                         u"LEGACY_IDENTITY"_s, u"LEGACY_IDENTITY_RESULT"_s,
                                         u"INSTANCE"_s, u"INSTANCE"_s, u"INSTANCE"_s}));
        // Empty brackets mean that nothing had to be restored: the import has just run, so the
        // reconcile pass finds no file to name.
        QVERIFY(run.lines.contains(u"LEGACY_RECONCILE_RESULT []"_s));
        QVERIFY(run.lines.contains(u"LEGACY_IDENTITY_RESULT migrated"_s));
        QVERIFY(fileContent(ourIdStore(environment)).contains("old-install-id"));
        // The imported main instance is not offered again; the other two are.
        const QStringList instances = run.lines.filter(QRegularExpression(u"^INSTANCE "_s));
        // The tag comparison above has already established that there are three INSTANCE lines, so
        // the indexes 1 and 2 are in range.
        QVERIFY(instances.at(1).startsWith(u"INSTANCE id=Other "_s));
        QVERIFY(instances.at(2).startsWith(u"INSTANCE id=Third "_s));
        QVERIFY(QFileInfo::exists(data + u"/legacy-import.json"_s));
    }

    void switchedOff_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("dryRun");
        QTest::addColumn<QStringList>("expectedTags");
        QTest::newRow("no-legacy-import")
            << QStringList{u"--no-legacy-import"_s} << QString()
            << QStringList{u"INSTANCE"_s, u"INSTANCE"_s, u"INSTANCE"_s};
        // The dry run still prints both result lines, but neither LEGACY_IMPORT nor
        // LEGACY_IDENTITY, because nothing is imported or carried over.
        QTest::newRow("reconcile dry run imports nothing")
            << QStringList() << u"1"_s
            << QStringList{u"LEGACY_RECONCILE_RESULT"_s, u"LEGACY_IDENTITY_RESULT"_s, u"INSTANCE"_s,
                           u"INSTANCE"_s, u"INSTANCE"_s};
    }

    void switchedOff()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, dryRun);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        QHash<QString, QString> extra;
        // The first row leaves dryRun empty, and then the variable is not passed at all, so that
        // row tests the option by itself.
        if (!dryRun.isEmpty())
            extra.insert(u"HALVORAN_RECONCILE_DRYRUN"_s, dryRun);

        const LauncherRun run = runLauncher(
            environment,
            QStringList{u"--instances-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old} + options,
            extra);
        QCOMPARE(run.exitCode, 0);
        QTEST(tags(run), "expectedTags");
        // The tags alone would not show a silent import. Neither the import marker nor an accounts
        // file may have been created.
        QVERIFY(!QFileInfo::exists(data + u"/legacy-import.json"_s));
        QVERIFY(!QFileInfo::exists(data + u"/accounts.json"_s));
    }

    // An import recorded without its reconcile pass gets one at the next start; a dry run only
    // tells what it would restore.
    void reconcilesAnEarlierImport_data()
    {
        QTest::addColumn<bool>("dryRun");
        QTest::newRow("for real") << false;
        QTest::newRow("dry run") << true;
    }

    void reconcilesAnEarlierImport()
    {
        QFETCH(bool, dryRun);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        // Stands for an imported file whose content differs from the old folder's. The text "mine"
        // makes it easy to tell afterwards whether the file was replaced.
        const QString ours = writeFile(data + u"/instances/halvoran/options.txt"_s, "mine");
        // Two days back is still long after the 2001 date in the marker below, and the real run is
        // nevertheless expected to replace this file.
        setModified(ours, QDateTime::currentDateTime().addDays(-2));
        // The marker names the source folder and main instance but says nothing of a reconcile
        // pass. The run below gets no --legacy-dir, and the old folder is not at the default
        // place, so the launcher has to find it through "source".
        const QByteArray marker = QJsonDocument(QJsonObject{{"version"_L1, 1},
                                                            {"source"_L1, old},
                                                            {"mainInstance"_L1, u"Main"_s},
                                                            {"at"_L1, u"2001-01-01T00:00:00Z"_s}})
                                      .toJson();
        writeFile(data + u"/legacy-import.json"_s, marker);
        const QByteArray oldBefore = InstanceFixtures::treeHash(old);

        const LauncherRun run =
            runLauncher(environment, {u"--instances-only"_s, u"--dir"_s, data},
                        dryRun ? QHash<QString, QString>{{u"HALVORAN_RECONCILE_DRYRUN"_s, u""_s}}
                               : QHash<QString, QString>{});
        QCOMPARE(run.exitCode, 0);
        // Both rows expect the same line. A dry run names options.txt just as the real pass does,
        // and the difference shows only in the files checked below.
        QVERIFY2(run.lines.contains(u"LEGACY_RECONCILE_RESULT [options.txt]"_s),
                 qPrintable(run.lines.join(u'\n')));
        // The marker already records an import, so a second one must not start in either row.
        QVERIFY(run.lines.filter(QRegularExpression(u"^LEGACY_IMPORT "_s)).isEmpty());
        QCOMPARE(fileContent(ours), dryRun ? QByteArray("mine") : QByteArray("main options.txt"));
        // The comparison result must equal dryRun: the dry run leaves the marker byte for byte as
        // it was, while the real pass has to change it, which lets a later start see that the pass
        // is done.
        QCOMPARE(fileContent(data + u"/legacy-import.json"_s) == marker, dryRun);
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);
    }

    void windowRoadsImport_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "<data>" and "<old>" stand for the folders
        QTest::addColumn<bool>("imports");
        QTest::newRow("default folders") << QStringList{u"--smoke"_s} << true;
        // The old folder exists at its default place in this row too. Giving --dir without
        // --legacy-dir is what keeps it from being imported.
        QTest::newRow("dir alone") << QStringList{u"--dir"_s, u"<data>"_s, u"--smoke"_s} << false;
        QTest::newRow("dir with legacy-dir")
            << QStringList{u"--dir"_s, u"<data>"_s, u"--legacy-dir"_s, u"<old>"_s, u"--smoke"_s}
            << true;
        QTest::newRow("no-legacy-import")
            << QStringList{u"--no-legacy-import"_s, u"--legacy-dir"_s, u"<old>"_s, u"--smoke"_s}
            << false;
        // The old folder is named outright here, and --mock-shots must still not import it.
        QTest::newRow("mock-shots")
            << QStringList{u"--mock-shots"_s, u"shots"_s, u"--legacy-dir"_s, u"<old>"_s} << false;
        QTest::newRow("mock-shots with its value attached")
            << QStringList{u"--mock-shots=shots"_s, u"--legacy-dir"_s, u"<old>"_s} << false;
    }

    void windowRoadsImport()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, imports);
        TestEnvironment environment;
        // The old folder goes to the default place for all rows, so the "default folders" row
        // needs no option to find it, and a row that expects no import cannot pass merely because
        // there was nothing to import.
        const QString old =
            InstanceFixtures::makeLegacyFolder(environment.appDataDir() + u"/HalvoranClient"_s);
        giveTheOldLauncherAnId(environment);
        // This has to be read before the replacement below, which removes the "<data>" placeholder
        // from the list.
        const bool ownDataDir = arguments.contains(u"<data>"_s);
        arguments.replaceInStrings(u"<data>"_s, environment.dataDir());
        arguments.replaceInStrings(u"<old>"_s, old);
        // Rows without --dir are checked in the launcher's default data folder. Looking in
        // dataDir() there would find no marker, whatever the launcher did.
        const QString data =
            ownDataDir ? environment.dataDir() : environment.appDataDir() + u"/HalvoranLauncher"_s;

        // The tours cut down to their one-picture variant with the shortest wait.
        const LauncherRun run = runLauncher(environment, arguments,
                                            {{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s},
                                             {u"HALVORAN_MOCK_INSTALLED_ONLY"_s, u"1"_s},
                                             {u"HALVORAN_MOCK_NET_MS"_s, u"1"_s}});
        // The exit code is left open because the roads can end differently: tst_startup.cpp
        // expects 2 from a failing --smoke and 64 from --mock-shots without --dir.
        QVERIFY(run.finished);
        QCOMPARE(!run.lines.filter(QRegularExpression(u"^LEGACY_IMPORT from "_s)).isEmpty(),
                 imports);
        QCOMPARE(QFileInfo::exists(data + u"/legacy-import.json"_s), imports);
        // The identity moves together with the import. A row that must not import must not create
        // our id store either.
        QCOMPARE(QFileInfo::exists(ourIdStore(environment)), imports);
    }
};

QTEST_GUILESS_MAIN(LegacyStartupTest)
#include "tst_legacystartup.moc"
