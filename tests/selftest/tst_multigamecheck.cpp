// The multi-game self-test as a script meets it: the launcher run as its own process with the
// fake game, against fake-services serving the play world, on a prepared data folder.
#include "FakeServicesProcess.h"
#include "InstanceFixtures.h"
#include "LauncherRunner.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int launcherTimeoutMs = 180000;

const QStringList pictures = {
    u"01-instance-a-running.png"_s,       u"02-instance-b-selected-play-ready.png"_s,
    u"03-both-running-b-selected.png"_s,  u"04-both-running-a-selected.png"_s,
    u"05-console-both-tagged.png"_s,      u"06-after-killing-b.png"_s,
    u"07-all-closed.png"_s,
};

// The per-run natives folders left anywhere below the natives folder.
QStringList sessionFolders(const QString &dataDir)
{
    QStringList found;
    QDirIterator it(dataDir + u"/natives"_s, QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().contains(u".sess"_s))
            found.append(path);
    }
    return found;
}

// A picture of the window, not an empty or one-colour canvas.
bool showsSomething(const QString &path)
{
    const QImage image(path);
    if (image.width() < 600 || image.height() < 400)
        return false;
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 17) {
        for (int x = 0; x < image.width(); x += 13)
            colours.insert(image.pixel(x, y));
    }
    return colours.size() > 20;
}

// A fake game that says who plays and ticks, or leaves one of them out.
QByteArray fakeGame(bool saysUser, bool ticks)
{
    QByteArray script = "echo \"Game folder: $1\"\n";
    if (saysUser)
        script += "echo \"Setting user: $2\"\n";
    script += "while :; do\n";
    script += ticks ? "  echo tick\n" : "  echo waiting\n";
    script += "  sleep 0.2\ndone\n";
    return script;
}

enum class Services { PlayWorld, NoneNamed };

// Runs the check through the tour's switch with script as the fake game (none when null),
// against fake-services serving the play world, or with no service address named at all.
LauncherRun runMultiCheck(TestEnvironment &environment, const QString &outDir,
                          const QString &script, Services services = Services::PlayWorld)
{
    FakeServicesProcess served;
    QHash<QString, QString> variables{{u"HALVORAN_MOCK_MULTI_ONLY"_s, u"1"_s},
                                      {u"HALVORAN_NO_DIALOGS"_s, u"1"_s},
                                      {u"HALVORAN_TEST_FAKE_GAME"_s, script}};
    if (services == Services::PlayWorld) {
        served.startWorld(environment);
        if (QTest::currentTestFailed())
            return {};
    } else {
        variables.insert(u"HALVORAN_SERVICES_BASE"_s, QString());
        variables.insert(u"HALVORAN_STORE_API"_s, QString());
    }
    return runLauncher(environment, {u"--dir"_s, environment.dataDir(), u"--mock-shots"_s, outDir},
                       variables, launcherTimeoutMs);
}

} // namespace

class MultiGameCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Catches any of the two-games rules breaking: a second copy of a running instance, a shared
    // natives folder, a console mixing two games, a token in the console, a stop that ends the
    // other game, a natives folder left behind; and pictures that are not written.
    void twoGamesSideBySide()
    {
        TestEnvironment environment;
        const QString out = environment.path(u"shots"_s);
        const LauncherRun run =
            runMultiCheck(environment, out, QStringLiteral(HALVORAN_TICKING_FAKE_GAME));

        QVERIFY2(run.finished, qPrintable(run.transcript()));
        QCOMPARE(run.linesStartingWith(u"MULTI_CHECK OK "_s).size(), 23);
        QVERIFY2(run.linesStartingWith(u"MULTI_CHECK FAIL "_s).isEmpty(), qPrintable(run.transcript()));
        QCOMPARE(run.linesStartingWith(u"MULTI_RESULT "_s), QStringList{u"MULTI_RESULT failed=0"_s});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(sessionFolders(environment.dataDir()).isEmpty(),
                 qPrintable(sessionFolders(environment.dataDir()).join(u'\n')));
        for (const QString &picture : pictures) {
            QVERIFY2(run.linesStartingWith(u"MOCK OK %1/%2 ("_s.arg(out, picture)).size() == 1,
                     qPrintable(picture));
            QVERIFY2(showsSomething(out + u'/' + picture), qPrintable(picture));
        }
        // The token never reached a line the launcher logged either.
        QVERIFY(!run.lines.join(u'\n').contains(u"dummy-cred-"_s));
    }

    // Catches a started game being handed the real store's address: with no service address
    // named, the hand-off of a remembered game token points the game at a closed loopback port.
    void walletHandOffStaysOnThisMachine()
    {
        TestEnvironment environment;
        InstanceFixtures::writeFile(
            environment.dataDir() + u"/halvoran-store.json"_s,
            R"({"games": {"5a3f0c9e-2b7d-4e61-a8c9-4f0d3b6e2a17": "game-tok"}})");
        const LauncherRun run =
            runMultiCheck(environment, environment.path(u"shots"_s),
                          QStringLiteral(HALVORAN_TICKING_FAKE_GAME), Services::NoneNamed);
        QVERIFY2(run.exitCode == 0, qPrintable(run.transcript()));
        const QString config =
            environment.dataDir() + u"/instances/halvoran/config/halvoran-wallet.json"_s;
        const QJsonObject handedOver = QJsonDocument::fromJson(InstanceFixtures::fileContent(config)).object();
        QCOMPARE(handedOver.value("token"_L1).toString(), u"game-tok"_s);
        QCOMPARE(handedOver.value("base"_L1).toString(), u"http://127.0.0.1:9/api/stripe"_s);
    }

    // Catches a check that passes whatever the game does, and a failure that is not counted.
    void failingChecksAreCountedAndNamed_data()
    {
        QTest::addColumn<QByteArray>("game"); // empty: no fake game named
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("failed");
        QTest::newRow("no fake game") << QByteArray() << 2 << QStringList();
        QTest::newRow("never says the user")
            << fakeGame(false, true) << 1 << QStringList{u"each game's log is its own"_s};
        QTest::newRow("never ticks")
            << fakeGame(true, false) << 1 << QStringList{u"each game's log is its own"_s};
    }

    void failingChecksAreCountedAndNamed()
    {
        QFETCH(QByteArray, game);
        QFETCH(QStringList, failed);
        TestEnvironment environment;
        const QString out = environment.path(u"shots"_s);
        const QString script =
            game.isEmpty() ? QString() : environment.writeFile(u"game.sh"_s, game);
        const LauncherRun run = runMultiCheck(environment, out, script);

        QVERIFY2(run.finished, qPrintable(run.transcript()));
        QTEST(run.exitCode, "exitCode");
        QStringList failedLabels = run.linesStartingWith(u"MULTI_CHECK FAIL "_s);
        failedLabels.replaceInStrings(QRegularExpression(u"^MULTI_CHECK FAIL "_s), QString());
        QCOMPARE(failedLabels, failed);
        if (game.isEmpty()) {
            QVERIFY(run.linesStartingWith(u"MULTI_CHECK "_s).isEmpty());
            QVERIFY(run.linesStartingWith(u"MULTI_RESULT "_s).isEmpty());
            QVERIFY2(run.lines.contains(u"MULTI needs HALVORAN_TEST_FAKE_GAME=<script>"_s),
                     qPrintable(run.transcript()));
            QVERIFY(QDir(out).exists());
        } else {
            QCOMPARE(run.linesStartingWith(u"MULTI_CHECK OK "_s).size(), 22);
            QCOMPARE(run.linesStartingWith(u"MULTI_RESULT "_s), QStringList{u"MULTI_RESULT failed=1"_s});
        }
    }
};

QTEST_GUILESS_MAIN(MultiGameCheckTest)
#include "tst_multigamecheck.moc"
