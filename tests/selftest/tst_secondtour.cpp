// The second screenshot tour on its own: its waits, its file names, its lasting changes to the
// data folder, its failure code and its installed-only variant.
#include "InstanceFixtures.h"
#include "TourRun.h"
#include "selftest/SecondTour.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The own instances of the data folder whose name starts with "Survival".
QStringList survivalInstances(const TestEnvironment &environment)
{
    const QString instances = environment.dataDir() + u"/instances"_s;
    QStringList found;
    for (const QString &folder : QDir(instances).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (InstanceFixtures::fileContent(instances + u'/' + folder + u"/instance.cfg"_s)
                .contains("name=Survival 1.21.4"))
            found.append(folder);
    }
    return found;
}

} // namespace

class SecondTourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void networkWait_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("ms");
        QTest::newRow("unset") << QString() << 6000;
        QTest::newRow("zero") << u"0"_s << 6000;
        QTest::newRow("negative") << u"-5"_s << 6000;
        QTest::newRow("not a number") << u"soon"_s << 6000;
        QTest::newRow("one") << u"1"_s << 1;
        QTest::newRow("set") << u"1000"_s << 1000;
    }

    void networkWait()
    {
        QFETCH(QString, value);
        QTEST(SecondTour::networkWaitMs(value), "ms");
    }

    // Alone (the second tour's switch wins over a later one), every file carries the prefix and
    // the first tour writes nothing. A second run finds the copied mock instance and creates a
    // second new instance beside the first.
    void aloneWithPrefixTwice()
    {
        const TourRun::World world;
        if (QTest::currentTestFailed())
            return;
        const TestEnvironment &environment = world.environment;
        const QString out = environment.path(u"shots"_s);
        const QHash<QString, QString> alone{{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s},
                                            {u"HALVORAN_MOCK_SYNC_ONLY"_s, u"1"_s},
                                            {u"HALVORAN_MOCK_PREFIX"_s, u"r2-"_s}};
        for (int pass = 1; pass <= 2; ++pass) {
            const LauncherRun run = world.runTours(out, alone);
            QVERIFY2(run.finished && run.exitCode == 0, qPrintable(TourRun::runText(run)));
            const QStringList lines = TourRun::mockLines(run);
            QCOMPARE(lines.size(), TourRun::secondTourPictures().size());
            for (const QString &picture : TourRun::secondTourPictures()) {
                const QString problem = TourRun::pictureProblem(out + u"/r2-"_s + picture);
                QVERIFY2(problem.isEmpty(), qPrintable(problem));
            }
            QCOMPARE(survivalInstances(environment).size(), pass);
        }
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), TourRun::secondTourPictures().size());
        QVERIFY(QDir(environment.dataDir() + u"/instances"_s)
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .filter(u"DevMod"_s)
                    .size()
                == 1);
    }

    // Pictures that cannot be written are each reported and fail the tour, which still runs to
    // its end. A file in the output folder's place stops even root from writing there.
    void unwritableFolderFailsEveryPicture()
    {
        const TourRun::World world(TourRun::World::Services::None);
        const QString blocker = world.environment.writeFile(u"blocker"_s, "a file, not a folder");
        const QString out = blocker + u"/shots"_s;
        const LauncherRun run = world.runTours(out, {{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s}});
        QVERIFY2(run.finished, qPrintable(TourRun::runText(run)));
        QCOMPARE(run.exitCode, 7);
        const QStringList lines = TourRun::mockLines(run);
        QCOMPARE(lines.size(), TourRun::secondTourPictures().size());
        QCOMPARE(lines.filter(QRegularExpression(u"^MOCK FAIL "_s + QRegularExpression::escape(out)
                                                 + u"/\\S+\\.png \\(\\d+x\\d+\\)$"_s))
                     .size(),
                 lines.size());
    }

    // A mock instance that exists nowhere leaves the pages on the main instance and their empty
    // states; the tour still takes every picture. The services are down as well.
    void missingMockInstance()
    {
        const TourRun::World world(TourRun::World::Services::None);
        const QString out = world.environment.path(u"shots"_s);
        const LauncherRun run = world.runTours(out, {{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s},
                                                     {u"HALVORAN_MOCK_INSTANCE"_s, u"Nowhere"_s}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(TourRun::runText(run)));
        QCOMPARE(TourRun::mockLines(run).filter(u"MOCK OK "_s).size(),
                 TourRun::secondTourPictures().size());
        QVERIFY(run.lines.filter(u"MOCK copy"_s).isEmpty());
        QVERIFY(!QFileInfo::exists(world.environment.dataDir() + u"/instances/DevMod"_s));
    }

    // The installed-only variant takes its one browse picture, on the main instance when no
    // mock instance is named.
    void installedOnly()
    {
        const TourRun::World world;
        if (QTest::currentTestFailed())
            return;
        const QString out = world.environment.path(u"shots"_s);
        const LauncherRun run = world.runTours(
            out, {{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s}, {u"HALVORAN_MOCK_INSTALLED_ONLY"_s, u"1"_s}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(TourRun::runText(run)));
        QCOMPARE(QDir(out).entryList(QDir::Files),
                 QStringList{u"01-browse-installed-beside-install.png"_s});
        const QString problem =
            TourRun::pictureProblem(out + u"/01-browse-installed-beside-install.png"_s);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(TourRun::mockLines(run).size(), 1);
    }
    // With install texts set, the tour installs through the browse page against the Modrinth
    // fake: a search that finds nothing to install skips its picture without a line, the
    // modpack's "Create instance" makes a new instance holding the pack's mod.
    void installShotsAgainstTheFake()
    {
        const TourRun::World world;
        if (QTest::currentTestFailed())
            return;
        const QString out = world.environment.path(u"shots"_s);
        const LauncherRun run =
            world.runTours(out, {{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s},
                                 {u"HALVORAN_MOCK_INSTALL"_s, u"no such pack"_s},
                                 {u"HALVORAN_MOCK_MODPACK"_s, u"generated pack"_s}});
        QVERIFY2(run.finished && run.exitCode == 0, qPrintable(TourRun::runText(run)));
        QCOMPARE(TourRun::mockLines(run).size(), TourRun::secondTourPictures().size() + 1);
        QVERIFY(!QFileInfo::exists(out + u"/33-browse-installed.png"_s));
        const QString problem = TourRun::pictureProblem(out + u"/34-modpack-instance-created.png"_s);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        const QString instances = world.environment.dataDir() + u"/instances"_s;
        QStringList withPackMod;
        for (const QString &folder : QDir(instances).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (QFileInfo::exists(instances + u'/' + folder + u"/minecraft/mods/pack-mod.jar"_s))
                withPackMod.append(folder);
        QCOMPARE(withPackMod.size(), 1);
    }
};

QTEST_GUILESS_MAIN(SecondTourTest)
#include "tst_secondtour.moc"
