// The second screenshot tour on its own: its waits, its file names, its lasting changes to the
// data folder, its failure code and its installed-only variant.
#include "FakeModrinth.h"
#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "PackArchive.h"
#include "TourRun.h"
#include "WindowFixture.h"
#include "game/FabricProfile.h"
#include "selftest/SecondTour.h"
#include "ui/window/ContentInstaller.h"
#include "ui/window/HomeWindow.h"
#include "ui/window/PageKeys.h"
#include "ui/window/StatusController.h"
#include "ui/window/pages/BrowsePage.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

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

// The instance folders of the data folder that hold the generated pack's mod.
QStringList instancesWithPackMod(const TestEnvironment &environment)
{
    const QString instances = environment.dataDir() + u"/instances"_s;
    QStringList found;
    for (const QString &folder : QDir(instances).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(instances + u'/' + folder + u"/minecraft/mods/pack-mod.jar"_s))
            found.append(folder);
    return found;
}

QJsonObject packHit(const QString &id, const QString &title)
{
    return {{u"_type"_s, u"modpack"_s}, {u"project_id"_s, id}, {u"slug"_s, title.toLower()},
            {u"title"_s, title}};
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

    // A pack's "Create instance" pressed and waited for: done only when the pack became the
    // instance shown; else what went wrong, at once when the window closes meanwhile.
    void pressAndAwaitInstall_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("failure"); // "toast": the install's own message
        QTest::newRow("pack becomes an instance") << u"served"_s << QString();
        QTest::newRow("pack without its index") << u"no index"_s << u"toast"_s;
        QTest::newRow("window closed while the mod is silent")
            << u"silent, window closed"_s << u"the window was closed while the install ran"_s;
        QTest::newRow("button disabled")
            << u"disabled"_s << u"pressing \"Create instance\" started no install"_s;
        QTest::newRow("another install still running")
            << u"busy"_s << u"another install was still running"_s;
    }

    void pressAndAwaitInstall()
    {
        QFETCH(QString, scene);
        QFETCH(QString, failure);
        FakeServer server;
        QVERIFY(server.listen());
        FakeModrinth modrinth(server);
        const WindowFixture world({.servicesBase = server.baseUrl().toString(), .mock = true});
        server.serve(FabricProfile::loaderListUrl(u"1.21.11"_s).path(),
                     FakeReply::ok(R"([{"loader": {"version": "0.16.9", "stable": true}}])"));
        const QByteArray jar = "pack mod";
        const QString jarPath = u"/pack-hosts/cdn.modrinth.com/m.jar"_s;
        if (scene == "silent, window closed"_L1)
            server.serve(jarPath, FakeReply::neverAnswer());
        else
            modrinth.servePackHostFile(u"cdn.modrinth.com"_s, u"m.jar"_s, jar);
        const QJsonArray files{PackArchive::fileEntry(
            u"mods/m.jar"_s, {server.url(jarPath).toString()},
            QString::fromLatin1(QCryptographicHash::hash(jar, QCryptographicHash::Sha1).toHex()))};
        PackArchive pack;
        if (scene != "no index"_L1)
            pack.index(PackArchive::fabricIndex(files));
        modrinth.addModpackVersion(u"PK"_s, u"v1"_s, u"pack.mrpack"_s, pack.build());
        // The other pack's versions never come.
        server.serve(u"/modrinth/v2/project/OTHER/version"_s, FakeReply::neverAnswer());
        HomeWindow window;
        window.show();
        QPushButton other(u"Create instance"_s);
        QPushButton create(u"Create instance"_s);
        for (QPushButton *button : {&other, &create}) {
            const QJsonObject hit = button == &create ? packHit(u"PK"_s, u"Adventure"_s)
                                                      : packHit(u"OTHER"_s, u"Other"_s);
            connect(button, &QPushButton::clicked, &window, [&window, button, hit] {
                window.installer().installProject(hit, window.browsePage()->target(), button);
            });
        }
        if (scene == "busy"_L1) {
            other.click();
            QVERIFY(window.installer().isBusy());
        }
        create.setEnabled(scene != "disabled"_L1);
        if (scene.endsWith("window closed"_L1))
            QTimer::singleShot(300, &window, &QWidget::close);
        const int limitMs = 120000;
        QElapsedTimer clock;
        clock.start();

        const QString result = SecondTour::pressAndAwaitInstall(window, &create, limitMs);

        QVERIFY2(clock.elapsed() < limitMs / 2, qPrintable(result));
        if (failure == "toast"_L1) {
            QVERIFY(!result.isEmpty());
            QCOMPARE(result, window.status().toast()->text());
        } else {
            QCOMPARE(result, failure);
        }
        if (failure.isEmpty()) {
            QCOMPARE(window.pages().currentKey(), PageKey::instance);
            QCOMPARE(window.selectedInstance().name, u"Adventure"_s);
        }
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
        QCOMPARE(instancesWithPackMod(world.environment).size(), 1);
    }

    // An install that fails leaves no picture of what it would have made: the tour names the
    // failure and ends with its failure code.
    void failedInstallFailsTheTour_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("variable");
        QTest::addColumn<QString>("searchText");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("reasonPrefix");
        QTest::newRow("modpack")
            << u"/modrinth-cdn/*.mrpack=status:404"_s << u"HALVORAN_MOCK_MODPACK"_s
            << u"generated pack"_s << u"34-modpack-instance-created.png"_s
            << u"MOCK modpack generated pack failed: "_s;
        QTest::newRow("resource pack")
            << u"/modrinth-cdn/*clear-glass-1.0.0.zip=status:404"_s << u"HALVORAN_MOCK_INSTALL"_s
            << u"Clear Glass"_s << u"33-browse-installed.png"_s
            << u"MOCK project Clear Glass failed: "_s;
    }
    void failedInstallFailsTheTour()
    {
        QFETCH(QString, fault);
        QFETCH(QString, variable);
        QFETCH(QString, searchText);
        QFETCH(QString, picture);
        QFETCH(QString, reasonPrefix);
        const TourRun::World world(TourRun::World::Services::Faked, {u"--fault"_s, fault});
        if (QTest::currentTestFailed())
            return;
        const QString out = world.environment.path(u"shots"_s);
        const LauncherRun run =
            world.runTours(out, {{u"HALVORAN_MOCK_314_ONLY"_s, u"1"_s}, {variable, searchText}});
        QVERIFY2(run.finished, qPrintable(TourRun::runText(run)));
        QCOMPARE(run.exitCode, 7);
        const QString path = out + u'/' + picture;
        QVERIFY(!QFileInfo::exists(path));
        const QStringList lines = TourRun::mockLines(run);
        QCOMPARE(lines.size(), TourRun::secondTourPictures().size() + 1);
        QCOMPARE(lines.constLast(), u"MOCK FAIL "_s + path + u" (0x0)"_s);
        const QStringList reasons = run.lines.filter(reasonPrefix);
        QCOMPARE(reasons.size(), 1);
        QVERIFY2(reasons.first().contains(u"404"_s), qPrintable(reasons.first()));
        QVERIFY(instancesWithPackMod(world.environment).isEmpty());
    }
};

QTEST_MAIN(SecondTourTest)
#include "tst_secondtour.moc"
