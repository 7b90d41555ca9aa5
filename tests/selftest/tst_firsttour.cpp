// The whole screenshot series of --mock-shots as a script runs it: both tours on a prepared data
// folder, the web services faked, every picture saved and looked at for content.
#include "InstanceFixtures.h"
#include "TourRun.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class FirstTourTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every picture of both tours is written and reported in order, none is blank, and the
    // tour's lasting changes are the ones it promises: the mock instance copied, one created.
    void wholeSeries()
    {
        const TourRun::World world;
        if (QTest::currentTestFailed())
            return;
        const TestEnvironment &environment = world.environment;
        const QString out = environment.path(u"shots/new"_s);
        const LauncherRun run = world.runTours(out);
        QVERIFY2(run.finished, qPrintable(TourRun::runText(run)));
        QCOMPARE(run.exitCode, 0);

        const QStringList pictures =
            TourRun::firstTourPictures() + TourRun::secondTourPictures();
        QStringList expectedLines;
        for (const QString &picture : pictures) {
            const QString path = out + u'/' + picture;
            const QString problem = TourRun::pictureProblem(path);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            const QSize size = QImage(path).size();
            expectedLines.append(u"MOCK OK %1 (%2x%3)"_s.arg(path).arg(size.width()).arg(
                size.height()));
        }
        QCOMPARE(TourRun::mockLines(run), expectedLines);
        QCOMPARE(InstanceFixtures::fileContent(out + u"/33b-topbar-idle.png"_s),
                 InstanceFixtures::fileContent(out + u"/04d-topbar-home-discord-linked.png"_s));

        QVERIFY(QFileInfo(environment.dataDir() + u"/instances/DevMod/instance.cfg"_s).isFile());
        QVERIFY(QFileInfo::exists(world.oldLauncher + u"/instances/DevMod"_s));
        const QStringList created =
            QDir(environment.dataDir() + u"/instances"_s)
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .filter(u"Survival"_s);
        QCOMPARE(created.size(), 1);
    }
};

QTEST_GUILESS_MAIN(FirstTourTest)
#include "tst_firsttour.moc"
