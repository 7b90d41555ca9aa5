// The reconcile pass: which of our files the previous launcher's copy replaces, that ours is
// always kept as a backup, and that the marker records the pass once.
#include "InstanceFixtures.h"
#include "TestEnvironment.h"
#include "core/JsonFile.h"
#include "core/LegacyImport.h"
#include "core/LegacyReconcile.h"
#include "core/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using InstanceFixtures::fileContent;
using InstanceFixtures::setModified;
using InstanceFixtures::writeFile;
using LegacyImport::FileTimes;

// Exercises the choice between our copy of a game file and the old launcher's, first as a pure
// decision on times and then on real folders. The decision rows call shouldRestore with a fixed
// import time; the other tests write both copies, adjust their times and run reconcileAt, or run
// reconcile, which takes the old folder, instance name and import time from a marker file. Before
// each test and data row, init builds a new environment with one old instance, Main, and points
// the data folder at it. Expected log messages have to be registered before the call that prints
// them.
Q_DECLARE_METATYPE(FileTimes)

namespace {

// Birth times cannot be set: files born more than a second apart need the clock to move on.
void waitPastSameCopyMargin()
{
    // Two files born within 1000 ms of each other count as copies made by the import, so 1100 ms
    // puts them clearly apart. The wait gives up after 5 s.
    const QDateTime start = QDateTime::currentDateTimeUtc();
    QVERIFY(QTest::qWaitFor([&] { return start.msecsTo(QDateTime::currentDateTimeUtc()) > 1100; },
                            5000));
}

// Shared by the rows and by the test that runs them: the rows give their times as offsets from
// this moment.
const QDateTime decisionImportTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC);

// Returns bare file names, so callers have to put the folder in front again. The list is empty
// when there is no backup.
QStringList backupsOf(const QString &path)
{
    const QFileInfo file(path);
    return QDir(file.path()).entryList({file.fileName() + u".bak-*"_s}, QDir::Files);
}

} // namespace

class LegacyReconcileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The order matters: the data folder comes from the new environment, and defaultGameDir is
        // read only after setDataDir has pointed Paths at it. Otherwise m_ours would not belong to
        // this test's folder.
        m_environment.emplace();
        Paths::setDataDir(m_environment->dataDir());
        m_old = m_environment->path(u"old"_s);
        m_oldGame = InstanceFixtures::makeInstance(m_old + u"/instances"_s, u"Main"_s, {})
                    + u"/minecraft"_s;
        m_ours = Paths::defaultGameDir();
    }

    void cleanup() { m_environment.reset(); }

    void decision_data()
    {
        // A FileTimes is filled with the birth time first and the modification time second; an
        // invalid QDateTime stands for an unknown birth time.
        QTest::addColumn<FileTimes>("ours");
        QTest::addColumn<FileTimes>("old");
        QTest::addColumn<bool>("restore");
        const QDateTime t = decisionImportTime;
        const QDateTime unknown;
        // Without birth times the modification times decide.
        QTest::newRow("no birth: old 3 s newer")
            << FileTimes{unknown, t.addSecs(100)} << FileTimes{unknown, t.addSecs(103)} << true;
        // The old file must be newer by more than 2 s: 102 - 100 is exactly 2, so ours stays,
        // while the 3 s of the row above is enough.
        QTest::newRow("no birth: old exactly 2 s newer")
            << FileTimes{unknown, t.addSecs(100)} << FileTimes{unknown, t.addSecs(102)} << false;
        // Ours was last modified two minutes before the import, so it counts as older than the
        // import. The old file is then restored although it is 3 s older, because the times differ
        // by more than 2 s.
        QTest::newRow("no birth: ours modified before import, 3 s apart")
            << FileTimes{unknown, t.addSecs(-120)} << FileTimes{unknown, t.addSecs(-123)} << true;
        // Times no more than 2 s apart count as the same, so there is nothing to restore even for
        // a file from before the import.
        QTest::newRow("no birth: ours modified before import, 2 s apart")
            << FileTimes{unknown, t.addSecs(-120)} << FileTimes{unknown, t.addSecs(-122)} << false;
        // 59 s is too close to the import to count as before it. The ordinary rule applies, and
        // the old file is 241 s older than ours, so ours stays.
        QTest::newRow("no birth: ours modified 59 s before import")
            << FileTimes{unknown, t.addSecs(-59)} << FileTimes{unknown, t.addSecs(-300)} << false;
        // With birth times ours predates the import unless it is the import's own copy.
        QTest::newRow("born 61 s before import, ours newer")
            << FileTimes{t.addSecs(-61), t.addSecs(50)} << FileTimes{unknown, t.addSecs(-200)}
            << true;
        // The margin lies around one minute: born 61 s before the import, ours gives way in the
        // row above, but at 59 s it does not and its newer modification time keeps it.
        QTest::newRow("born 59 s before import, ours newer")
            << FileTimes{t.addSecs(-59), t.addSecs(50)} << FileTimes{unknown, t.addSecs(-200)}
            << false;
        // Inside that margin the modification times still decide, so an old file 3 s newer wins.
        QTest::newRow("born 59 s before import, old 3 s newer")
            << FileTimes{t.addSecs(-59), t} << FileTimes{unknown, t.addSecs(3)} << true;
        // Ours was born an hour before the import and would have to give way, but the old file was
        // born 1000 ms later, at -3599 s. That is close enough to take ours for the import's own
        // copy, and the old file, 9 s older, is not newer either.
        QTest::newRow("born 1000 ms from the old file: the import's copy")
            << FileTimes{t.addSecs(-3600), t}
            << FileTimes{t.addMSecs(-3600000 + 1000), t.addSecs(-9)} << false;
        // One millisecond more and ours is no longer taken for a copy, so the same pair of
        // modification times now ends in a restore.
        QTest::newRow("born 1001 ms from the old file")
            << FileTimes{t.addSecs(-3600), t}
            << FileTimes{t.addMSecs(-3600000 + 1001), t.addSecs(-9)} << true;
        // Without a birth time on the old file, ours cannot be recognised as a copy and is treated
        // as older than the import.
        QTest::newRow("born before import, old without birth time")
            << FileTimes{t.addSecs(-3600), t} << FileTimes{unknown, t.addSecs(-9)} << true;
    }

    void decision()
    {
        QFETCH(FileTimes, ours);
        QFETCH(FileTimes, old);
        QTEST(LegacyImport::shouldRestore(ours, old, decisionImportTime), "restore");
    }

    // What is compared and what never is; a restored file keeps ours as a backup.
    void restoresNewerOldFiles()
    {
        const QDateTime now = QDateTime::currentDateTime();
        // Ours is two days old and the old copy one day, so by time alone the old launcher's file
        // would win for each entry. Those that stay "mine" are therefore excluded by path. The
        // nested log is expected to be restored, which shows that logs is left out at the top
        // level but not deeper down.
        for (const char *file :
             {"config/a.json", "mods/own.jar", "mods/halvoran-client-2.jar", "logs/latest.log",
              "saves/World/level.dat", "hs_err_pid1.log", "nested/logs/x.log", "options.txt"}) {
            const QString relative = QString::fromLatin1(file);
            writeFile(m_ours + u'/' + relative, "mine");
            writeFile(m_oldGame + u'/' + relative, "old content");
            // The times are set after writing, since writing would move them to the present again.
            setModified(m_ours + u'/' + relative, now.addDays(-2));
            setModified(m_oldGame + u'/' + relative, now.addDays(-1));
        }
        // The old copy is a day newer but has the same content, so it must cause neither a restore
        // nor a backup.
        writeFile(m_ours + u"/same.txt"_s, "same");
        writeFile(m_oldGame + u"/same.txt"_s, "same");
        setModified(m_oldGame + u"/same.txt"_s, now.addDays(1));
        // Files and folders found only on the old side are not brought over; the pass replaces
        // files we already have.
        writeFile(m_oldGame + u"/only-old.txt"_s, "old");
        writeFile(m_oldGame + u"/only-old-folder/x.txt"_s, "old");
        // A temporary file left from an earlier run must neither stop the restore nor survive it.
        writeFile(m_ours + u"/options.txt.halvoran-tmp"_s, "stale");
        // Taken once the old folder is complete and compared at the end: the pass may read that
        // folder but not change it.
        const QByteArray oldBefore = InstanceFixtures::treeHash(m_old);

        const QStringList expected{u"config/a.json"_s, u"mods/own.jar"_s, u"nested/logs/x.log"_s,
                                   u"options.txt"_s};
        QTest::ignoreMessage(QtInfoMsg,
                             "LEGACY_RECONCILE restored 4 file(s) from Main: config/a.json, "
                             "mods/own.jar, nested/logs/x.log, options.txt");
        QCOMPARE(LegacyImport::reconcileAt(m_old, u"Main"_s, QDateTime::currentDateTimeUtc()),
                 expected);

        for (const QString &relative : expected) {
            const QString path = m_ours + u'/' + relative;
            QCOMPARE(fileContent(path), QByteArray("old content"));
            // The restored file takes over the old file's modification time as well as its
            // content.
            QCOMPARE(QFileInfo(path).lastModified(),
                     QFileInfo(m_oldGame + u'/' + relative).lastModified());
            const QStringList backups = backupsOf(path);
            QCOMPARE(backups.size(), 1);
            // The backup's name is the file name plus .bak-, eight digits, a hyphen and six
            // digits.
            QVERIFY(
                QRegularExpression(u"\\.bak-\\d{8}-\\d{6}$"_s).match(backups.first()).hasMatch());
            QCOMPARE(fileContent(QFileInfo(path).path() + u'/' + backups.first()),
                     QByteArray("mine"));
            QVERIFY(!QFileInfo::exists(path + u".halvoran-tmp"_s));
        }
        for (const char *file : {"mods/halvoran-client-2.jar", "logs/latest.log",
                                 "saves/World/level.dat", "hs_err_pid1.log"})
            QCOMPARE(fileContent(m_ours + u'/' + QString::fromLatin1(file)), QByteArray("mine"));
        QCOMPARE(fileContent(m_ours + u"/same.txt"_s), QByteArray("same"));
        QVERIFY(backupsOf(m_ours + u"/same.txt"_s).isEmpty());
        QVERIFY(!QFileInfo::exists(m_ours + u"/only-old.txt"_s));
        QVERIFY(!QFileInfo::exists(m_ours + u"/only-old-folder"_s));
        QCOMPARE(InstanceFixtures::treeHash(m_old), oldBefore);
    }

    // Ours was there before the import: the old file wins even when ours looks newer.
    void restoresFilesThatPredateTheImport()
    {
        // Ours is created first and the old file only after the wait, so their births are too far
        // apart for ours to pass as the import's copy. The old file is then dated back a day,
        // which rules out a restore for being newer.
        writeFile(m_ours + u"/options.txt"_s, "mine");
        waitPastSameCopyMargin();
        writeFile(m_oldGame + u"/options.txt"_s, "old");
        setModified(m_oldGame + u"/options.txt"_s, QDateTime::currentDateTime().addDays(-1));

        const QDateTime justNow = QDateTime::currentDateTimeUtc();
        // The same two files give both answers. With the import set to now, ours is only seconds
        // old and stays; with the import an hour later, ours was there long before it and is
        // replaced.
        QCOMPARE(LegacyImport::reconcileAt(m_old, u"Main"_s, justNow), QStringList());
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^LEGACY_RECONCILE restored 1"_s));
        QCOMPARE(LegacyImport::reconcileAt(m_old, u"Main"_s, justNow.addSecs(3600)),
                 QStringList{u"options.txt"_s});
        QCOMPARE(fileContent(m_ours + u"/options.txt"_s), QByteArray("old"));
    }

    // The name comes from the marker; one that is not a listed instance compares nothing.
    void unlistedMainInstanceComparesNothing_data()
    {
        QTest::addColumn<QString>("name");
        // Joined to old/instances, this name leads to the folder outside, next to the old one.
        QTest::newRow("climbs out") << u"../../outside"_s;
        QTest::newRow("not an instance") << u"Ghost"_s;
        QTest::newRow("hidden name") << u".hidden"_s;
    }

    void unlistedMainInstanceComparesNothing()
    {
        QFETCH(QString, name);
        // The first and last names do lead to an options.txt, and ours is dated three days back so
        // that either would win a comparison. An empty result can then only mean that the name was
        // refused.
        writeFile(m_environment->path(u"outside/minecraft/options.txt"_s), "outside");
        writeFile(m_old + u"/instances/.hidden/minecraft/options.txt"_s, "hidden");
        writeFile(m_ours + u"/options.txt"_s, "mine");
        setModified(m_ours + u"/options.txt"_s, QDateTime::currentDateTime().addDays(-3));
        QCOMPARE(LegacyImport::reconcileAt(m_old, name, QDateTime::currentDateTimeUtc()),
                 QStringList());
        QCOMPARE(fileContent(m_ours + u"/options.txt"_s), QByteArray("mine"));
    }

    void dryRunChangesNothing()
    {
        // An empty value is enough to switch the dry run on.
        m_environment->set("HALVORAN_RECONCILE_DRYRUN", "");
        writeFile(m_ours + u"/options.txt"_s, "mine");
        writeFile(m_oldGame + u"/options.txt"_s, "old content");
        setModified(m_ours + u"/options.txt"_s, QDateTime::currentDateTime().addDays(-2));
        writeMarker({{"source"_L1, m_old}, {"mainInstance"_L1, u"Main"_s}});
        const QByteArray oursBefore = InstanceFixtures::treeHash(m_ours);
        const QByteArray markerBefore = fileContent(LegacyImport::markerPath());

        // The sizes are those of the texts written above: "mine" has 4 bytes and "old content" has
        // 11.
        QTest::ignoreMessage(QtInfoMsg,
                             QRegularExpression(u"^LEGACY_RECONCILE would restore options.txt "
                                                u"\\(ours 4 B \\S+, old 11 B \\S+\\)$"_s));
        // The summary line says "restored" in a dry run too, and the returned list names the files
        // that would have been replaced.
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^LEGACY_RECONCILE restored 1"_s));
        QCOMPARE(LegacyImport::reconcile({}, false), QStringList{u"options.txt"_s});
        QCOMPARE(InstanceFixtures::treeHash(m_ours), oursBefore);
        // The marker stays as it was, so a dry run does not count as the recorded pass.
        QCOMPARE(fileContent(LegacyImport::markerPath()), markerBefore);
    }

    // The marker records the pass, keeps its other keys, and a recorded pass does not run again
    // unless forced.
    void markerRecordsThePassOnce()
    {
        // Without a marker nothing is compared and none is created, even with a folder given and
        // the pass forced.
        QCOMPARE(LegacyImport::reconcile(m_old, true), QStringList());
        QVERIFY(!QFileInfo::exists(LegacyImport::markerPath()));

        writeFile(m_ours + u"/options.txt"_s, "mine");
        writeFile(m_oldGame + u"/options.txt"_s, "old");
        setModified(m_ours + u"/options.txt"_s, QDateTime::currentDateTime().addDays(-2));
        // filesCopied plays no part in the pass; it is there to show that the marker's other keys
        // survive the update.
        writeMarker({{"source"_L1, m_old}, {"mainInstance"_L1, u"Main"_s}, {"filesCopied"_L1, 7}});
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^LEGACY_RECONCILE restored 1"_s));
        QCOMPARE(LegacyImport::reconcile({}, false), QStringList{u"options.txt"_s});
        const QJsonObject marker = readJsonFile(LegacyImport::markerPath()).value_or(QJsonObject());
        QCOMPARE(marker.value("reconcile"_L1).toInt(), 1);
        QCOMPARE(marker.value("reconcileRestored"_L1).toArray(), QJsonArray{u"options.txt"_s});
        QVERIFY(QDateTime::fromString(marker.value("reconcileAt"_L1).toString(), Qt::ISODate)
                    .isValid());
        QCOMPARE(marker.value("filesCopied"_L1).toInt(), 7);

        // Ours is made older than the old copy again, so only the recorded pass can be what keeps
        // it in place.
        writeFile(m_ours + u"/options.txt"_s, "mine again");
        setModified(m_ours + u"/options.txt"_s, QDateTime::currentDateTime().addDays(-2));
        QCOMPARE(LegacyImport::reconcile({}, false), QStringList());
        QCOMPARE(fileContent(m_ours + u"/options.txt"_s), QByteArray("mine again"));
        // Clearing the first pass's backup leaves the forced pass free to use the same name.
        for (const QString &backup : backupsOf(m_ours + u"/options.txt"_s))
            QVERIFY(QFile::remove(m_ours + u'/' + backup)); // a backup name is used once
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^LEGACY_RECONCILE restored 1"_s));
        QCOMPARE(LegacyImport::reconcile({}, true), QStringList{u"options.txt"_s});
    }

    // A missing old folder, or the data folder given as the old one, is recorded as an empty pass.
    void noOldFolderRecordsAnEmptyPass_data()
    {
        QTest::addColumn<bool>("dataFolderAsSource");
        QTest::newRow("missing folder") << false;
        QTest::newRow("the data folder") << true;
    }

    void noOldFolderRecordsAnEmptyPass()
    {
        QFETCH(bool, dataFolderAsSource);
        // Gives the data folder an instance called Main with a newer options.txt. If the data
        // folder were accepted as the old one, this text would replace ours and the test would
        // notice.
        InstanceFixtures::makeInstance(Paths::dataDir() + u"/instances"_s, u"Main"_s, {});
        writeFile(Paths::dataDir() + u"/instances/Main/minecraft/options.txt"_s, "own instance");
        writeFile(m_ours + u"/options.txt"_s, "mine");
        setModified(m_ours + u"/options.txt"_s, QDateTime::currentDateTime().addDays(-2));
        writeMarker(
            {{"source"_L1, m_environment->path(u"gone"_s)}, {"mainInstance"_L1, u"Main"_s}});
        // The added "/." spells the same folder differently, so comparing the paths as plain text
        // would not recognise it. An empty string makes reconcile use the marker's source, which
        // does not exist here.
        const QString legacyDir = dataFolderAsSource ? Paths::dataDir() + u"/."_s : QString();
        QCOMPARE(LegacyImport::reconcile(legacyDir, false), QStringList());
        QCOMPARE(fileContent(m_ours + u"/options.txt"_s), QByteArray("mine"));
        // The pass is recorded although nothing could be compared, so an unforced call will not
        // try again.
        QCOMPARE(readJsonFile(LegacyImport::markerPath())->value("reconcile"_L1).toInt(), 1);
    }

    // Without a readable "at" the marker file's own time is the import time.
    void importTimeFromTheMarker_data()
    {
        QTest::addColumn<QJsonValue>("at");
        QTest::addColumn<bool>("restored");
        // With an import in 2001, ours was born long after it, and the old file is a day older
        // than ours, so neither rule restores it.
        QTest::newRow("at long ago") << QJsonValue(u"2001-01-01T00:00:00Z"_s) << false;
        // Undefined stands for leaving the key out, which the test does before writing the marker.
        QTest::newRow("at missing") << QJsonValue(QJsonValue::Undefined) << true;
        QTest::newRow("at malformed") << QJsonValue(u"yesterday"_s) << true;
    }

    void importTimeFromTheMarker()
    {
        QFETCH(QJsonValue, at);
        QFETCH(bool, restored);
        writeFile(m_ours + u"/options.txt"_s, "mine");
        waitPastSameCopyMargin();
        writeFile(m_oldGame + u"/options.txt"_s, "old");
        setModified(m_oldGame + u"/options.txt"_s, QDateTime::currentDateTime().addDays(-1));
        QJsonObject marker{{"source"_L1, m_old}, {"mainInstance"_L1, u"Main"_s}};
        if (!at.isUndefined())
            marker.insert("at"_L1, at);
        writeMarker(marker);
        // Done after the marker is written, because writing resets its time. An hour ahead makes
        // ours an hour older than the import whenever the file's time is used, so the restore
        // shows which source was taken.
        setModified(LegacyImport::markerPath(), QDateTime::currentDateTime().addSecs(3600));
        // Registered only for rows that restore, since an expected message that does not arrive is
        // itself a failure.
        if (restored)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(u"^LEGACY_RECONCILE restored 1"_s));
        QCOMPARE(LegacyImport::reconcile({}, false).size(), restored ? 1 : 0);
    }

private:
    // Seeds what reconcile reads when it is called without a folder: source for the old folder and
    // mainInstance for the instance name.
    void writeMarker(const QJsonObject &marker)
    {
        QVERIFY(writeJsonFile(LegacyImport::markerPath(), marker));
    }

    // Optional so that init can build a new environment for each test and cleanup can remove it
    // before the next.
    std::optional<TestEnvironment> m_environment;
    QString m_old;
    // The game folder inside the instance Main of the old launcher, whose files are compared with
    // those at the same relative paths under m_ours.
    QString m_oldGame;
    QString m_ours;
};

QTEST_GUILESS_MAIN(LegacyReconcileTest)
#include "tst_legacyreconcile.moc"
