// Making an instance ready to start against the service fakes: the stages in order with their
// results, and each stage's failure ending the run once with a text the player can read.
#include "Completion.h"
#include "FakeReply.h"
#include "ServiceFixtures.h"
#include "ServiceWorld.h"
#include "game/GameInstaller.h"
#include "game/JavaRuntime.h"
#include "launch/PlayPreparation.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs whole preparations against a fake service and checks what comes out of them. A test builds
// a world with fixtures, makes an instance here, writes a mod set to disk where it needs one, and
// hands all of it to prepare(), which blocks until the run reports and leaves the stages, result
// and error in a PreparationRun for the test to compare. Fixtures, replaced answers and the mod
// set must therefore be in place before prepare() is called.
Instances::Info fabricInstance(const QString &mcVersion, const QString &loader = u"fabric"_s)
{
    Instances::Info instance;
    instance.id = u"pack"_s;
    instance.name = u"Pack"_s;
    instance.mcVersion = mcVersion;
    instance.loader = loader;
    return instance;
}

// One run of the preparation with everything it reported.
struct PreparationRun {
    QStringList stages;
    QString resolvedId;
    QString javaPath;
    QString modSetDir;
    // At most one of these two is expected to hold a value after a run with a mod set: this one
    // when the set fits the instance's game version, setNotApplying otherwise.
    std::optional<ModsManifest> modSet;
    std::optional<ModsManifest> setNotApplying;
    Completion done;
};

// Copies everything worth checking into run, because the preparation and its helpers end with this
// call. A QVERIFY that fails in here returns from this helper only, so callers still check
// run.done themselves.
void prepare(ServiceWorld &world, const Instances::Info &instance, PreparationRun &run,
             const PlayPreparation::ModSetSource &modSets = {})
{
    // The preparation is given pointers to these three, so they are declared before it and
    // destroyed after it.
    VersionResolver resolver(&world.manager);
    GameInstaller installer(&world.manager);
    JavaRuntime java(&world.manager);
    PlayPreparation preparation(&resolver, &installer, &java);
    preparation.onStage = [&run](PlayPreparation::Stage, const QString &line) {
        run.stages.append(line);
    };
    // Records failed runs the same way as good ones, which lets failures() check that no Java path
    // comes with an error.
    const auto done = [&run](bool ok, const PlayPreparation::Result &prepared,
                             const QString &error) {
        run.resolvedId = prepared.version.versionId;
        run.javaPath = prepared.javaPath;
        run.modSetDir = prepared.modSetDir;
        run.modSet = prepared.modSet;
        run.setNotApplying = prepared.setNotApplying;
        run.done.record(ok, error);
    };
    preparation.start(instance, modSets, done);
    // Holds for refused instances too: start() must return with the run still open and report
    // later, never from within the call.
    QVERIFY(preparation.isRunning());
    QVERIFY(run.done.wait(120000));
    QVERIFY(!preparation.isRunning());
}

// Writes a mod set of one jar made for gameVersion into folder.
void writeModSet(const QString &folder, const QString &gameVersion,
                 const QByteArray &jar = "client jar")
{
    QDir().mkpath(folder + u"/mods"_s);
    QFile jarFile(folder + u"/mods/halvoran-client-1.jar"_s);
    QVERIFY(jarFile.open(QIODevice::WriteOnly) && jarFile.write(jar) == jar.size());
    // Hashed from the same bytes that go into the jar, so the manifest's digest and size match the
    // file.
    const QByteArray sha256 = QCryptographicHash::hash(jar, QCryptographicHash::Sha256).toHex();
    // Both files are closed by their destructors, so the set is complete on disk only once this
    // function has returned.
    QFile manifest(folder + u"/mods-manifest.json"_s);
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    // The JSON is joined by hand with no escaping, so gameVersion must hold no quotes or
    // backslashes. With the default jar and 1.20.1 it names minecraft "1.20.1" and one mod of size
    // 10, the length of "client jar".
    manifest.write(R"({"minecraft": ")" + gameVersion.toUtf8()
                   + R"(", "mods": [{"id": "halvoran", "role": "client",
                      "file": "halvoran-client-1.jar", "size": )"
                   + QByteArray::number(jar.size()) + R"(, "sha256": ")" + sha256 + R"("}]})");
}

// Compared letter for letter with what onStage reports, including the single ellipsis character,
// so a change of wording in the preparation has to be made here as well.
const QString resolving = u"Resolving game version…"_s;
const QString installing = u"Installing game files…"_s;
const QString checkingJava = u"Checking Java…"_s;

} // namespace

class PlayPreparationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void preparesAFabricInstance()
    {
        ServiceWorld world;
        QVERIFY(world.listening());
        ServiceFixtures fixtures(world.server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        PreparationRun run;
        prepare(world, fabricInstance(u"1.20.1"_s), run);
        QVERIFY2(run.done.ok, qPrintable(run.done.error));
        QCOMPARE(run.done.calls, 1);
        QCOMPARE(run.stages, (QStringList{resolving, installing, checkingJava}));
        // The instance names no loader version, so 0.14.22 is the one picked while resolving.
        QCOMPARE(run.resolvedId, u"1.20.1-fabric-0.14.22"_s);
        QVERIFY(run.javaPath.contains("/java-runtime-gamma/"_L1));
    }

    // The chosen set's manifest comes with the result, so the start need not read it again; an
    // instance the set is not made for gets it as the set that doesn't apply, whose jars the
    // start takes out.
    void carriesTheModSetManifest_data()
    {
        QTest::addColumn<QString>("setVersion");
        QTest::addColumn<bool>("carried");
        QTest::newRow("set made for the instance's version") << u"1.20.1"_s << true;
        QTest::newRow("set made for another version") << u"1.21.11"_s << false;
    }
    // The instance stays at 1.20.1 and only the set's version changes. For the 1.21.11 row the
    // folder and modSet must be empty and setNotApplying must name 1.21.11.
    void carriesTheModSetManifest()
    {
        QFETCH(QString, setVersion);
        QFETCH(bool, carried);
        ServiceWorld world;
        QVERIFY(world.listening());
        ServiceFixtures fixtures(world.server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        QTemporaryDir sets;
        const QString appSet = sets.filePath(u"app"_s);
        writeModSet(appSet, setVersion);
        PreparationRun run;
        prepare(world, fabricInstance(u"1.20.1"_s), run,
                {true, appSet, sets.filePath(u"data"_s)});
        QVERIFY2(run.done.ok, qPrintable(run.done.error));
        QCOMPARE(run.modSetDir, carried ? appSet : QString());
        QCOMPARE(run.modSet.has_value(), carried);
        // A failed comparison leaves the test, so the optionals read below are known to hold a
        // value.
        QCOMPARE(run.setNotApplying.has_value(), !carried);
        if (!carried)
            QCOMPARE(run.setNotApplying->minecraft, setVersion);
        if (carried) {
            QCOMPARE(run.modSet->minecraft, u"1.20.1"_s);
            QCOMPARE(run.modSet->mods.size(), 1);
            QCOMPARE(run.modSet->mods.constFirst().file, u"halvoran-client-1.jar"_s);
        }
    }

    // Catches the jars of a release replaced since staying in an instance the set no longer
    // applies to: each set chosen is remembered, and a start without the set gets the jars of
    // the releases held before along with the set's own, to take out.
    void carriesTheJarsOfReleasesHeldBefore()
    {
        ServiceWorld world;
        QVERIFY(world.listening());
        ServiceFixtures fixtures(world.server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        QTemporaryDir sets;
        const QString appSet = sets.filePath(u"app"_s);
        // Both runs share this source, so the second looks in the same folders as the first.
        const PlayPreparation::ModSetSource source{true, appSet, sets.filePath(u"data"_s)};
        writeModSet(appSet, u"1.21.11"_s, "first release's jar");
        PreparationRun first;
        prepare(world, fabricInstance(u"1.20.1"_s), first, source);
        QVERIFY2(first.done.ok, qPrintable(first.done.error));
        // Takes the first release's jar and manifest away entirely. Both releases use the same jar
        // file name, so only the digest can tell them apart.
        QVERIFY(QDir(appSet).removeRecursively());
        writeModSet(appSet, u"1.21.11"_s, "second release's jar");

        // prepare() builds a new PlayPreparation each time, so knowledge of the first release has
        // to outlast the object that saw it.
        PreparationRun second;
        prepare(world, fabricInstance(u"1.20.1"_s), second, source);
        QVERIFY2(second.done.ok, qPrintable(second.done.error));
        QVERIFY(second.setNotApplying);
        // A set makes the order of the jars, and a jar listed twice, irrelevant; lower case does
        // the same for the spelling of the hex digits.
        QSet<QString> digests;
        for (const ModsManifest::Mod &jar : std::as_const(second.setNotApplying->mods))
            digests.insert(jar.sha256.toLower());
        const auto digestOf = [](const QByteArray &bytes) {
            return QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        };
        QCOMPARE(digests, (QSet<QString>{digestOf("first release's jar"),
                                         digestOf("second release's jar")}));
    }

    // Each row breaks one stage; the run ends once, with a readable text, at that stage.
    void failures_data()
    {
        // An empty brokenPath with status 0 leaves the fixtures as they are. The stages column
        // includes the stage that fails, since its line is reported before its work is done.
        QTest::addColumn<QString>("mcVersion");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<QString>("brokenPath");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("stages");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("loader not supported")
            << u"1.20.1"_s << u"forge"_s << QString() << 0 << QStringList{resolving}
            << u"not supported yet"_s;
        QTest::newRow("unknown game version")
            << u"0.0.1"_s << u"fabric"_s << QString() << 0 << QStringList{resolving}
            << u"0.0.1"_s;
        QTest::newRow("client jar answers 500")
            << u"1.20.1"_s << u"fabric"_s << u"/v1/objects/1.20.1/client.jar"_s << 500
            << QStringList{resolving, installing} << u"500"_s;
        QTest::newRow("Java runtime index missing")
            << u"1.20.1"_s << u"fabric"_s << u"/v1/products/java-runtime/all.json"_s << 404
            << QStringList{resolving, installing, checkingJava} << u"404"_s;
    }
    void failures()
    {
        QFETCH(QString, mcVersion);
        QFETCH(QString, loader);
        QFETCH(QString, brokenPath);
        QFETCH(int, status);
        QFETCH(QStringList, stages);
        QFETCH(QString, errorPart);
        ServiceWorld world;
        QVERIFY(world.listening());
        ServiceFixtures fixtures(world.server, QStringLiteral(HALVORAN_SERVICE_FIXTURES));
        // Registered after the fixtures, as it has to take the place of their answer for this one
        // path.
        if (!brokenPath.isEmpty())
            world.server.handle(brokenPath,
                                [status](const FakeRequest &) { return FakeReply::withStatus(status); });
        PreparationRun run;
        prepare(world, fabricInstance(mcVersion, loader), run);
        QVERIFY(!run.done.ok);
        QCOMPARE(run.done.calls, 1);
        QVERIFY2(run.done.error.contains(errorPart), qPrintable(run.done.error));
        QCOMPARE(run.stages, stages);
        QVERIFY(run.javaPath.isEmpty());
        // The unknown version also stops while resolving, but its loader is fabric, so this check
        // leaves it out.
        if (loader != "fabric"_L1)
            QVERIFY(world.server.requests().isEmpty()); // refused before any request
    }
};

// Gives the tests a QCoreApplication, whose event loop the network replies need, without a
// display. The moc include has to follow because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(PlayPreparationTest)
#include "tst_playpreparation.moc"
