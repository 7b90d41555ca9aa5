// The deletion self-test as a driver runs it: the launcher's own process, one scenario per
// prepared data folder. Besides the test's own lines, the disk is checked here: what a scenario
// claims to have kept or removed must be so.
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"
#include "WindowFixture.h"
#include "core/Instances.h"
#include "selftest/InstanceDeletionTest.h"
#include "ui/window/HomeWindow.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

QString runText(const LauncherRun &run)
{
    return run.lines.join(u'\n') + u"\n--- stderr ---\n"_s
           + QString::fromLocal8Bit(run.standardError.right(4000));
}

// The instance folders in the data folder, hidden ones (set aside, half deleted) included.
QStringList instanceFolders(const QString &dataDir)
{
    return QDir(dataDir + u"/instances"_s)
        .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A driver of the "hold" scenario: waits for its confirmation to be shown, looks at it, and
// closes it once the scenario's own wait would long have ended, counted from the showing, so a
// slow start never makes it close early.
class ConfirmationDriver : public QObject
{
public:
    explicit ConfirmationDriver(const QElapsedTimer &clock)
        : m_clock(clock)
    {
        qApp->installEventFilter(this);
    }

    QString seenTitle;
    qint64 closedAtMs = -1; // on the test's clock; -1 until the driver closed the dialog

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() != QEvent::Show || !dialog || !seenTitle.isNull())
            return false;
        seenTitle = dialog->windowTitle();
        constexpr int pastTheScenariosWaitMs = 12500;
        QTimer::singleShot(pastTheScenariosWaitMs, dialog, [this, dialog] {
            closedAtMs = m_clock.elapsed();
            dialog->reject();
        });
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

class InstanceDeletionTestTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scenarios_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("ownInstances"); // prepared in the data folder
        QTest::addColumn<QStringList>("failedChecks");
        QTest::addColumn<QStringList>("foldersAfter"); // instance folders left
        QTest::addColumn<QStringList>("pictures");

        const QStringList both{u"DevMod"_s, u"Survival"_s};
        QTest::newRow("selected") << u"selected"_s << both << QStringList()
                                  << QStringList{u"DevMod"_s, u"halvoran"_s}
                                  << QStringList{u"d1_settings_delete_button.png"_s,
                                                 u"d2_confirm_dialog.png"_s,
                                                 u"d3_after_delete_selected.png"_s};
        // A third instance fails the listing check, and the rest still runs.
        QTest::newRow("selected with a third instance")
            << u"selected"_s << QStringList{u"DevMod"_s, u"Extra"_s, u"Survival"_s}
            << QStringList{u"three instances listed"_s}
            << QStringList{u"DevMod"_s, u"Extra"_s, u"halvoran"_s}
            << QStringList{u"d1_settings_delete_button.png"_s, u"d2_confirm_dialog.png"_s,
                           u"d3_after_delete_selected.png"_s};
        QTest::newRow("nonselected") << u"nonselected"_s << both << QStringList()
                                     << QStringList{u"Survival"_s, u"halvoran"_s}
                                     << QStringList{u"d4_main_instance_protected.png"_s};
        QTest::newRow("nonselected-ui")
            << u"nonselected-ui"_s << both << QStringList()
            << QStringList{u"Survival"_s, u"halvoran"_s} << QStringList();
        QTest::newRow("last") << u"last"_s << QStringList() << QStringList()
                              << QStringList{u"halvoran"_s}
                              << QStringList{u"d5_last_remaining_main.png"_s};
        QTest::newRow("running") << u"running"_s << both << QStringList()
                                 << QStringList{u"DevMod"_s, u"Survival"_s, u"halvoran"_s}
                                 << QStringList{u"d6_running_refused.png"_s};
        QTest::newRow("guards") << u"guards"_s << both << QStringList()
                                << QStringList{u"DevMod"_s, u"Survival"_s, u"halvoran"_s}
                                << QStringList();
    }

    void scenarios()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, ownInstances);
        QFETCH(QStringList, failedChecks);
        QFETCH(QStringList, foldersAfter);
        QFETCH(QStringList, pictures);

        TestEnvironment environment;
        const QString data = environment.dataDir();
        for (const QString &name : ownInstances)
            InstanceFixtures::makeOwnInstance(data + u"/instances"_s, name,
                                              "[General]\nname=" + name.toUtf8() + '\n');
        const QString out = environment.path(u"out"_s);
        const LauncherRun run = runLauncher(
            environment, {u"--dir"_s, data},
            {{u"HALVORAN_DELETE_TEST"_s, scenario}, {u"HALVORAN_DELETE_TEST_OUT"_s, out}});

        QVERIFY2(run.finished, qPrintable(runText(run)));
        QCOMPARE(run.exitCode, failedChecks.isEmpty() ? 0 : 1);
        const QStringList checks = run.lines.filter(QRegularExpression(u"^DELTEST (PASS|FAIL) "_s));
        QVERIFY2(!checks.isEmpty(), qPrintable(runText(run)));
        QStringList failed;
        for (const QString &line : checks) {
            if (line.startsWith(u"DELTEST FAIL "_s))
                failed.append(line.mid(13));
        }
        QCOMPARE(failed, failedChecks);
        QCOMPARE(run.lines.last(), u"DELTEST %1 scenario=%2 fails=%3"_s.arg(
                                       failedChecks.isEmpty() ? u"RESULT_OK"_s : u"RESULT_FAIL"_s,
                                       scenario, QString::number(failedChecks.size())));

        // Nothing half deleted stays behind, and no folder is lost that should be kept.
        QCOMPARE(instanceFolders(data), foldersAfter);
        for (const QString &line : run.lines.filter(u"DELTEST shot "_s))
            QVERIFY2(line.startsWith(u"DELTEST shot OK "_s), qPrintable(line));
        for (const QString &picture : pictures)
            QVERIFY2(!QImage(out + u'/' + picture).isNull(), qPrintable(picture));
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name), pictures);
    }

    // A name that matches no scenario fails, the empty one too: a driver's typo never passes.
    void unknownScenarioFails_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::newRow("typo") << u"Selected"_s;
        QTest::newRow("empty") << u""_s; // set, but empty
    }

    void unknownScenarioFails()
    {
        QFETCH(QString, scenario);
        QVERIFY(!scenario.isNull()); // a null value would unset the variable
        TestEnvironment environment;
        const QString data = environment.dataDir();
        InstanceFixtures::makeOwnInstance(data + u"/instances"_s, u"Survival"_s,
                                          "[General]\nname=Survival\n");
        const LauncherRun run =
            runLauncher(environment, {u"--dir"_s, data}, {{u"HALVORAN_DELETE_TEST"_s, scenario}});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.lines.filter(u"DELTEST"_s),
                 (QStringList{u"DELTEST FAIL unknown scenario "_s + scenario,
                              u"DELTEST RESULT_FAIL scenario="_s + scenario + u" fails=1"_s}));
        QCOMPARE(instanceFolders(data), (QStringList{u"Survival"_s, u"halvoran"_s}));
    }

    // Without an output folder the pictures are skipped, never written at the file-system root.
    void noOutputFolderSkipsPictures()
    {
        TestEnvironment environment;
        const QString data = environment.dataDir();
        const LauncherRun run =
            runLauncher(environment, {u"--dir"_s, data}, {{u"HALVORAN_DELETE_TEST"_s, u"last"_s}});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.lines.contains(u"DELTEST shot SKIP d5_last_remaining_main.png"_s),
                 qPrintable(runText(run)));
        QVERIFY(!QFileInfo::exists(u"/d5_last_remaining_main.png"_s));
    }

    // "hold" leaves the confirmation open until the driver closes it, well after the scenario's
    // own twelve seconds, and returns only then; nothing is deleted.
    void holdWaitsForTheDriverToCloseTheConfirmation()
    {
        WindowFixture fixture;
        QCOMPARE(makeOwnInstance(u"DevMod"_s), u"DevMod"_s);
        QCOMPARE(makeOwnInstance(u"Survival"_s), u"Survival"_s);
        HomeWindow window;
        InstanceDeletionTest test(window, QString());

        QElapsedTimer clock;
        clock.start();
        ConfirmationDriver driver(clock);
        QCOMPARE(test.run(u"hold"_s), 0);

        QCOMPARE(driver.seenTitle, u"Delete \"Survival\"?"_s);
        QVERIFY2(driver.closedAtMs >= 0, "the confirmation was gone before the driver closed it");
        QVERIFY(clock.elapsed() >= driver.closedAtMs);
        QVERIFY(Instances::find(u"Survival"_s));
    }
};

QTEST_MAIN(InstanceDeletionTestTest)
#include "tst_instancedeletiontest.moc"
