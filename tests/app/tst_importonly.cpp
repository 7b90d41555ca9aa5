// The import-only road as a script meets it: what a player's previous launcher's folder turns
// into, the printed lines, the marker and the exit code; and that the old folder never changes.
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using InstanceFixtures::fileContent;
using InstanceFixtures::writeFile;

namespace {

QJsonObject readObject(const QString &path)
{
    return QJsonDocument::fromJson(fileContent(path)).object();
}

// "uuid:name:token" per stored account.
QStringList storedAccounts(const QString &dataDir)
{
    QStringList lines;
    for (const QJsonValue &value :
         readObject(dataDir + u"/accounts.json"_s).value("accounts"_L1).toArray()) {
        const QJsonObject account = value.toObject();
        lines.append(account.value("uuid"_L1).toString() + u':'
                     + account.value("name"_L1).toString() + u':'
                     + account.value("msRefreshToken"_L1).toString());
    }
    return lines;
}

QStringList linesWith(const LauncherRun &run, const QString &tag)
{
    return run.lines.filter(QRegularExpression(u'^' + tag + u' '));
}

QByteArray accountsFile(const QJsonArray &accounts)
{
    return QJsonDocument(QJsonObject{{"accounts"_L1, accounts}}).toJson();
}

QJsonObject oldAccount(const QString &type, const QString &id, const QString &name,
                       bool active = false)
{
    QJsonObject profile;
    if (!id.isEmpty())
        profile.insert("id"_L1, id);
    if (!name.isEmpty())
        profile.insert("name"_L1, name);
    QJsonObject account{{"profile"_L1, profile},
                        {"msa"_L1, QJsonObject{{"refresh_token"_L1, QString(u"rt-"_s + name)}}}};
    if (!type.isNull())
        account.insert("type"_L1, type);
    if (active)
        account.insert("active"_L1, true);
    return account;
}

} // namespace

class ImportOnlyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importsWhatThePlayerKeeps()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        const QByteArray oldBefore = InstanceFixtures::treeHash(old);
        const QStringList arguments{u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s,
                                    old};

        const LauncherRun run = runLauncher(environment, arguments);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(linesWith(run, u"LEGACY_IMPORT"_s),
                 QStringList{u"LEGACY_IMPORT from "_s + old
                             + u": accounts added [Steve] skipped [Alex]; main instance Main; "
                               u"other instances [Other, Third]; files copied 14, kept existing "
                               u"0, worlds 4, mods 2, memory yes, errors 0"_s});
        QCOMPARE(linesWith(run, u"LEGACY_RECONCILE_RESULT"_s),
                 QStringList{u"LEGACY_RECONCILE_RESULT []"_s});
        QVERIFY(linesWith(run, u"LEGACY_IMPORT_ERROR"_s).isEmpty());
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);

        // The Microsoft account only, its id without hyphens, in a file private from creation.
        QCOMPARE(storedAccounts(data),
                 QStringList{u"f00dfeed00004000800000000000abcd:Steve:rt-steve"_s});
        struct stat status { };
        QCOMPARE(stat(QFile::encodeName(data + u"/accounts.json"_s).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0600u);
        const QJsonObject settings = readObject(data + u"/settings.json"_s);
        QCOMPARE(settings.value("activeAccount"_L1).toString(),
                 u"f00dfeed00004000800000000000abcd"_s);
        QCOMPARE(settings.value("maxMemoryMb"_L1).toInt(), 8192);

        const QString main = data + u"/instances/halvoran/"_s;
        for (const char *file :
             {"options.txt", "config/sodium.json", "resourcepacks/Faithful.zip",
              "saves/World1/level.dat", "saves/Hardcore/region/r.0.0.mca", "mods/sodium.jar",
              "mods/lithium.jar", "saves/World1 (Other One)/level.dat", "saves/Creative/level.dat",
              "resourcepacks/Pack.zip", "shaderpacks/Shader.zip", "screenshots/shot.png",
              "screenshots/third.png"})
            QVERIFY2(QFileInfo::exists(main + QString::fromLatin1(file)), file);
        QCOMPARE(fileContent(main + u"options.txt"_s), QByteArray("main options.txt"));
        QCOMPARE(fileContent(main + u"saves/World1/level.dat"_s),
                 QByteArray("main saves/World1/level.dat"));
        QCOMPARE(InstanceFixtures::entryNames(main),
                 (QStringList{u"config"_s, u"mods"_s, u"options.txt"_s, u"resourcepacks"_s,
                              u"saves"_s, u"screenshots"_s, u"shaderpacks"_s}));
        QCOMPARE(InstanceFixtures::entryNames(main + u"mods"_s),
                 (QStringList{u"lithium.jar"_s, u"sodium.jar"_s}));

        const QJsonObject marker = readObject(data + u"/legacy-import.json"_s);
        QStringList keys = marker.keys();
        keys.sort();
        QCOMPARE(keys,
                 (QStringList{u"accountsAdded"_s, u"at"_s, u"errors"_s, u"filesCopied"_s,
                              u"filesKeptExisting"_s, u"mainInstance"_s, u"mods"_s,
                              u"otherInstances"_s, u"reconcile"_s, u"reconcileAt"_s,
                              u"reconcileRestored"_s, u"source"_s, u"version"_s, u"worlds"_s}));
        QCOMPARE(marker.value("version"_L1).toInt(), 1);
        QVERIFY(marker.value("at"_L1).toString().endsWith(u'Z'));
        QCOMPARE(marker.value("source"_L1).toString(), old);
        QCOMPARE(marker.value("mainInstance"_L1).toString(), u"Main"_s);
        QCOMPARE(marker.value("otherInstances"_L1).toArray(), (QJsonArray{u"Other"_s, u"Third"_s}));
        QCOMPARE(marker.value("filesCopied"_L1).toInt(), 14);
        QCOMPARE(marker.value("reconcile"_L1).toInt(), 1);

        // Forced again: known accounts stay, copied files are kept, taken world names get the
        // instance's name or are kept.
        const LauncherRun again = runLauncher(environment, arguments);
        QCOMPARE(again.exitCode, 0);
        QCOMPARE(linesWith(again, u"LEGACY_IMPORT"_s),
                 QStringList{u"LEGACY_IMPORT from "_s + old
                             + u": accounts added [] skipped [Alex]; main instance Main; other "
                               u"instances [Other, Third]; files copied 4, kept existing 10, "
                               u"worlds 3, mods 0, memory no, errors 0"_s});
        QVERIFY(QFileInfo::exists(main + u"saves/World1 (Main Pack)/level.dat"_s));
        QCOMPARE(storedAccounts(data),
                 QStringList{u"f00dfeed00004000800000000000abcd:Steve:rt-steve"_s});
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);

        // A normal start after the import finds it done.
        const QByteArray mainBefore = InstanceFixtures::treeHash(main);
        const LauncherRun listing = runLauncher(
            environment, {u"--instances-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QVERIFY(linesWith(listing, u"LEGACY_IMPORT"_s).isEmpty());
        QCOMPARE(linesWith(listing, u"LEGACY_RECONCILE_RESULT"_s),
                 QStringList{u"LEGACY_RECONCILE_RESULT []"_s});
        QCOMPARE(InstanceFixtures::treeHash(main), mainBefore);
        QCOMPARE(InstanceFixtures::treeHash(old), oldBefore);
    }

    // Nothing to import from: the summary says so, nothing is written, and it is no failure.
    void earlyExits_data()
    {
        QTest::addColumn<QString>("legacyDir"); // relative to the test's root
        QTest::newRow("missing folder") << u"nowhere"_s;
        QTest::newRow("the data folder") << u"data/."_s;
        QTest::newRow("a link to the data folder") << u"data-link"_s;
    }

    void earlyExits()
    {
        QFETCH(QString, legacyDir);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        InstanceFixtures::makeLegacyFolder(data);
        QVERIFY(QFile::link(data, environment.path(u"data-link"_s)));
        const QByteArray dataBefore = InstanceFixtures::treeHash(data);

        const LauncherRun run = runLauncher(environment, {u"--legacy-import-only"_s, u"--dir"_s,
                                                          data, u"--legacy-dir"_s, legacyDir});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(linesWith(run, u"LEGACY_IMPORT"_s),
                 QStringList{u"LEGACY_IMPORT skipped (done before or no old launcher data at "_s
                             + QDir::cleanPath(environment.path(legacyDir)) + u')'});
        QVERIFY(linesWith(run, u"LEGACY_RECONCILE_RESULT"_s).isEmpty());
        QCOMPARE(InstanceFixtures::treeHash(data), dataBefore);
    }

    // Copies that cannot be made (a file where our "saves" and "mods" folders belong) are
    // reported one by one; everything else is still imported.
    void failedCopiesExitWithSeven()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = InstanceFixtures::makeLegacyFolder(environment.path(u"old"_s));
        writeFile(data + u"/instances/halvoran/saves"_s, "not a folder");
        writeFile(data + u"/instances/halvoran/mods"_s, "not a folder");

        const LauncherRun run = runLauncher(
            environment, {u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QCOMPARE(run.exitCode, 7);
        const QStringList errors{
            u"couldn't copy world Hardcore"_s,  u"couldn't copy world World1"_s,
            u"couldn't copy mod lithium.jar"_s, u"couldn't copy mod sodium.jar"_s,
            u"couldn't copy world Creative"_s,  u"couldn't copy world World1"_s};
        QStringList printed;
        for (const QString &error : errors)
            printed.append(u"LEGACY_IMPORT_ERROR "_s + error);
        QCOMPARE(linesWith(run, u"LEGACY_IMPORT_ERROR"_s), printed);
        QVERIFY(linesWith(run, u"LEGACY_IMPORT"_s).constFirst().endsWith(u"errors 6"_s));
        QCOMPARE(readObject(data + u"/legacy-import.json"_s).value("errors"_L1).toArray(),
                 QJsonArray::fromStringList(errors));
        QCOMPARE(fileContent(data + u"/instances/halvoran/saves"_s), QByteArray("not a folder"));
        QVERIFY(QFileInfo::exists(data + u"/instances/halvoran/options.txt"_s));
    }

    void accounts_data()
    {
        QTest::addColumn<QJsonArray>("old");
        QTest::addColumn<QStringList>("storedBefore");
        QTest::addColumn<QString>("activeBefore");
        QTest::addColumn<QStringList>("storedAfter");
        QTest::addColumn<QString>("addedSkipped");
        QTest::addColumn<QString>("active");
        QTest::newRow("any letter case of MSA, hyphens removed, the active one")
            << QJsonArray{oldAccount(u"MSA"_s, u"aa-11"_s, u"First"_s),
                          oldAccount(u"msa"_s, u"bb-22"_s, u"Second"_s, true)}
            << QStringList() << QString()
            << QStringList{u"aa11:First:rt-First"_s, u"bb22:Second:rt-Second"_s}
            << u"added [First, Second] skipped []"_s << u"bb22"_s;
        QTest::newRow("no kind is Microsoft; none active: the first stored")
            << QJsonArray{oldAccount({}, u"aa"_s, u"A"_s)} << QStringList{u"zz:Zed:t"_s}
            << QString() << QStringList{u"zz:Zed:t"_s, u"aa:A:rt-A"_s} << u"added [A] skipped []"_s
            << u"zz"_s;
        QTest::newRow("known in another letter case: neither added nor skipped")
            << QJsonArray{oldAccount(u"MSA"_s, u"ab-cd"_s, u"Known Old"_s, true)}
            << QStringList{u"ABCD:Known:t"_s} << QString() << QStringList{u"ABCD:Known:t"_s}
            << u"added [] skipped []"_s << u"ABCD"_s;
        QTest::newRow("other kinds skipped by name, nameless or idless ones ignored")
            << QJsonArray{oldAccount(u"Mojang"_s, u"m1"_s, u"Legacy"_s),
                          oldAccount(u"MSA"_s, {}, u"NoId"_s), oldAccount(u"MSA"_s, u"x1"_s, {}),
                          QJsonObject(), 5}
            << QStringList() << QString() << QStringList() << u"added [] skipped [Legacy, NoId]"_s
            << QString();
        QTest::newRow("an active account is kept")
            << QJsonArray{oldAccount(u"MSA"_s, u"aa"_s, u"A"_s, true)} << QStringList() << u"mine"_s
            << QStringList{u"aa:A:rt-A"_s} << u"added [A] skipped []"_s << u"mine"_s;
    }

    void accounts()
    {
        QFETCH(QJsonArray, old);
        QFETCH(QStringList, storedBefore);
        QFETCH(QString, activeBefore);
        QFETCH(QString, addedSkipped);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        writeFile(environment.path(u"old/accounts.json"_s), accountsFile(old));
        QJsonArray stored;
        for (const QString &line : storedBefore) {
            const QStringList parts = line.split(u':');
            stored.append(QJsonObject{{"uuid"_L1, parts.at(0)},
                                      {"name"_L1, parts.at(1)},
                                      {"msRefreshToken"_L1, parts.at(2)}});
        }
        if (!stored.isEmpty())
            writeFile(data + u"/accounts.json"_s, accountsFile(stored));
        if (!activeBefore.isEmpty())
            writeFile(data + u"/settings.json"_s,
                      QJsonDocument(QJsonObject{{"activeAccount"_L1, activeBefore}}).toJson());

        const LauncherRun run =
            runLauncher(environment, {u"--legacy-import-only"_s, u"--dir"_s, data,
                                      u"--legacy-dir"_s, environment.path(u"old"_s)});
        QCOMPARE(run.exitCode, 0);
        const QStringList summary = linesWith(run, u"LEGACY_IMPORT"_s);
        QCOMPARE(summary.size(), 1);
        QVERIFY2(
            summary.first().contains(u": accounts "_s + addedSkipped + u"; main instance -;"_s),
            qPrintable(summary.first()));
        QTEST(storedAccounts(data), "storedAfter");
        QTEST(readObject(data + u"/settings.json"_s).value("activeAccount"_L1).toString(),
              "active");
    }

    void memory_data()
    {
        QTest::addColumn<QByteArray>("maxMemAlloc");
        QTest::addColumn<bool>("hadSettings");
        QTest::addColumn<int>("maxMemoryMb");
        QTest::newRow("carried") << QByteArray("8192") << false << 8192;
        QTest::newRow("lowest carried") << QByteArray("1024") << false << 1024;
        QTest::newRow("settings existed") << QByteArray("8192") << true << 3000;
        QTest::newRow("too small") << QByteArray("512") << false << 2048;
        QTest::newRow("too large") << QByteArray("131072") << false << 2048;
        QTest::newRow("beyond 32 bits") << QByteArray("4294975488") << false << 2048;
        QTest::newRow("not a number") << QByteArray("8G") << false << 2048;
    }

    void memory()
    {
        QFETCH(QByteArray, maxMemAlloc);
        QFETCH(bool, hadSettings);
        QFETCH(int, maxMemoryMb);
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const QString old = environment.path(u"old"_s);
        InstanceFixtures::makeInstance(old + u"/instances"_s, u"Main"_s,
                                       "MaxMemAlloc=" + maxMemAlloc + '\n');
        if (hadSettings)
            writeFile(data + u"/settings.json"_s, R"({"maxMemoryMb": 3000})");

        const LauncherRun run = runLauncher(
            environment, {u"--legacy-import-only"_s, u"--dir"_s, data, u"--legacy-dir"_s, old});
        QCOMPARE(run.exitCode, 0);
        const bool carried = !hadSettings && maxMemoryMb != 2048;
        QVERIFY(linesWith(run, u"LEGACY_IMPORT"_s)
                    .constFirst()
                    .contains(carried ? u"memory yes"_s : u"memory no"_s));
        const QJsonObject settings = readObject(data + u"/settings.json"_s);
        QCOMPARE(settings.value("maxMemoryMb"_L1).toInt(2048), maxMemoryMb);
    }
};

QTEST_GUILESS_MAIN(ImportOnlyTest)
#include "tst_importonly.moc"
