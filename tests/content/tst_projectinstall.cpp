/*
 * Checks the install of one Modrinth project into a game instance, from the rules that refuse it
 * and the pick of a version down to the bytes on disk. The rule checks call static functions with
 * hand-built data and need no server. The other tests first give a rig its version list and served
 * files, or scripted replies that spoil them, and then run whole installs against a local fake
 * server. The rig answers the questions an install asks its host and keeps what it reported, so a
 * test can compare the end, the message, the folders and the requests made.
 */
#include "InstanceFixtures.h"
#include "ModrinthRig.h"
#include "PinnedPartFileName.h"
#include "content/ContentServices.h"
#include "content/ProjectInstall.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <cerrno>
#include <filesystem>
#include <optional>

using namespace Qt::StringLiterals;
using End = ProjectInstall::End;

namespace {

// Both the hit and the version list use this id. If the two differed, the install would ask for
// the versions of a project the fake server was never told about.
const QString projectId = u"AANobbMI"_s;

// Everything one install needs, built anew by each test that uses it. Set up the versions, the
// files and the switches below first, then call install(), and only then look at the folders and
// the recorded lists.
struct InstallRig : ModrinthRig {
    // Borrows the network of the base class. Bases are built before members and destroyed after
    // them, so the pointer is good for the whole life of the services.
    ContentServices services{&network, {}};
    Instances::Info target;
    // The lasting answer to "is the game running?". It is read at the time of each ask, so it may
    // be changed until then.
    bool running = false;
    // Answers "running" to one ask only and then clears itself, which plays a game started while
    // the file was on its way.
    bool runningAfterDownload = false;
    // Every line the install showed, in order. An empty last line means the display was cleared.
    // install() doesn't empty this list, so a second install on the same rig adds to it.
    QStringList progress;
    QStringList offeredWorlds;
    // The install's own callback, held from the moment it asks for a world until install() answers
    // it. While it is set, the install is waiting for the player.
    std::function<void(const QString &)> pickWorld;
    // Empty while an install runs. Its being set is what ends the waits in install(), so that
    // function clears it before each start.
    std::optional<std::pair<End, QString>> result;

    // The game version and loader here must agree with what addVersion() and its callers list, or
    // no version fits. The game folder is made, but not its mods or saves folder.
    InstallRig()
    {
        target.id = u"survival"_s;
        target.name = u"Survival"_s;
        target.mcVersion = u"1.21.11"_s;
        target.loader = u"fabric"_s;
        target.gameDir = environment.path(u"game"_s);
        QDir().mkpath(target.gameDir);
    }

    static QJsonObject hit(const QString &type = u"mod"_s)
    {
        return {{u"_type"_s, type},
                {u"project_id"_s, projectId},
                {u"slug"_s, u"sodium"_s},
                {u"title"_s, u"Sodium"_s}};
    }

    // A version with the given files (each {"filename", "url", "primary", "hashes"}).
    void addVersion(const QString &id, const QStringList &loaders, const QJsonArray &files)
    {
        // The game version is fixed to the target's, so a row that wants "no fitting version" has
        // to differ in the loader.
        modrinth.addVersionObject(projectId, {{u"id"_s, id},
                                              {u"loaders"_s, QJsonArray::fromStringList(loaders)},
                                              {u"game_versions"_s, QJsonArray{u"1.21.11"_s}},
                                              {u"files"_s, files}});
    }

    QJsonObject servedFile(const QString &name, const QByteArray &bytes, bool primary = true)
    {
        // The bytes are put on the server under "data/" and the name, and the hash is taken from
        // the same bytes, so an untouched result describes a download that checks out. Tests that
        // need a bad one change the returned object; the served bytes stay as they are.
        return {{u"filename"_s, name},
                {u"url"_s, modrinth.serveCdnFile(u"data/"_s + name, bytes)},
                {u"primary"_s, primary},
                {u"hashes"_s, QJsonObject{{u"sha1"_s, sha1Of(bytes)}}}};
    }

    // Runs one install to its end and returns how it ended. The install reports through callbacks,
    // so this spins the event loop until there is a result or a question about the world. In the
    // second case it answers with worldToPick and waits again. A wait that runs out aborts the
    // whole test program, as there would be no result to return.
    std::pair<End, QString> install(const QJsonObject &withHit)
    {
        ProjectInstall::Host host{
            .isRunning =
                [this](const QString &) {
                    // The first ask is the one before the rename.
                    return std::exchange(runningAfterDownload, false) || running;
                },
            .progress = [this](const QString &line) { progress.append(line); },
            .chooseWorld =
                [this](const QString &, const QStringList &worlds,
                       std::function<void(const QString &)> chosen) {
                    offeredWorlds = worlds;
                    pickWorld = std::move(chosen);
                },
        };
        // A new object per call, so whatever a second install knows about the first comes from the
        // services or the disk. It is local and has to live until the result is in; the return
        // below comes only after that.
        ProjectInstall install(services, &network, host);
        result.reset();
        install.start(withHit, target, target.mcVersion,
                      [this](End end, const QString &message, const QJsonObject &) {
                          result = {end, message};
                      });
        // Generous: a file that keeps failing waits out the retry rule's pauses.
        if (!QTest::qWaitFor([this] { return result.has_value() || pickWorld; }, 60000))
            qFatal("the install never ended");
        // A result without a question skips this block, as when there are no worlds to offer. Then
        // offeredWorlds stays without its closing empty entry.
        if (pickWorld && !result) {
            offeredWorlds.append(QString()); // marks that the menu came up
            // The callback is moved out before it is called, so the rig holds no stale question
            // that would end the first wait of a later install too early.
            const auto pick = std::exchange(pickWorld, nullptr);
            pick(worldToPick);
            if (!QTest::qWaitFor([this] { return result.has_value(); }, 20000))
                qFatal("the install never ended after the world choice");
        }
        return *result;
    }

    // Set before install(). An empty string is handed on as it is and stands for a menu closed
    // without a choice.
    QString worldToPick;
};

} // namespace

class ProjectInstallTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Refusals come in this order and only for the kinds they concern; a wrong order would tell
    // the player to pick a Fabric instance while another install runs.
    void refusals_data()
    {
        // The flags of a row overlap on purpose: where several refusals would apply, the expected
        // text shows which one wins. An empty text means the install may go ahead.
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("loader");
        QTest::addColumn<bool>("main");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("busy beats everything") << u"mod"_s << true << true << true << u"vanilla"_s
                                               << false << u"Another install is still running."_s;
        QTest::newRow("busy modpack") << u"modpack"_s << true << false << false << u"fabric"_s
                                      << false << u"Another install is still running."_s;
        // Pending, running and a missing loader all apply to this mod, and pending wins. The busy
        // row at the top sets the same three as well as busy, which puts busy before them.
        QTest::newRow("pending") << u"mod"_s << false << true << true << u"vanilla"_s << false
                                 << u"Copy Survival into Halvoran first."_s;
        QTest::newRow("running") << u"shader"_s << false << false << true << u"vanilla"_s << false
                                 << u"Close Minecraft first; files aren't changed while Survival "
                                    u"is running."_s;
        QTest::newRow("mod into vanilla")
            << u"mod"_s << false << false << false << u"vanilla"_s << false
            << u"Survival has no mod loader. Pick a Fabric instance."_s;
        // Differs from the row above only in the main flag, so that flag alone lifts the demand
        // for a mod loader.
        QTest::newRow("mod into the main instance")
            << u"mod"_s << false << false << false << u"vanilla"_s << true << QString();
        QTest::newRow("resource pack into vanilla")
            << u"resourcepack"_s << false << false << false << u"vanilla"_s << false << QString();
        // Pending, running and vanilla would each stop a mod, yet none stops a modpack. Only busy
        // does, as the second row shows.
        QTest::newRow("modpack ignores the target")
            << u"modpack"_s << false << true << true << u"vanilla"_s << false << QString();
    }
    void refusals()
    {
        QFETCH(QString, type);
        QFETCH(bool, busy);
        QFETCH(bool, pending);
        QFETCH(bool, running);
        QFETCH(QString, loader);
        QFETCH(bool, main);
        QFETCH(QString, refusal);
        Instances::Info target;
        target.name = u"Survival"_s;
        target.pending = pending;
        target.loader = loader;
        target.isMain = main;
        // The first flag is busy and the second is running. Both are plain bools, so swapping them
        // would compile and only these rows would notice.
        QCOMPARE(ProjectInstall::refusal(InstallRig::hit(type), target, busy, running), refusal);
    }

    // The version that fits is the first with a wanted loader (or pack loader) for the game.
    void versionChoice_data()
    {
        QTest::addColumn<QJsonArray>("versions");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("game");
        QTest::addColumn<QString>("chosen");
        // Builds the few keys the choice is made from. The loaders can go under another key,
        // because packs list theirs as "mrpack_loaders".
        const auto version = [](const QString &id, const QStringList &loaders, const QString &game,
                                const QString &loaderKey = u"loaders"_s) {
            return QJsonObject{{u"id"_s, id},
                               {loaderKey, QJsonArray::fromStringList(loaders)},
                               {u"game_versions"_s, QJsonArray{game}}};
        };
        // Both versions are for the right game, so taking the first one by game alone would give
        // "forge" here.
        QTest::newRow("forge first, then fabric")
            << QJsonArray{version(u"forge"_s, {u"forge"_s}, u"1.21.11"_s),
                          version(u"fabric"_s, {u"fabric"_s}, u"1.21.11"_s)}
            << u"mod"_s << u"1.21.11"_s << u"fabric"_s;
        QTest::newRow("other game first")
            << QJsonArray{version(u"old"_s, {u"fabric"_s}, u"1.20.1"_s),
                          version(u"new"_s, {u"fabric"_s}, u"1.21.11"_s)}
            << u"mod"_s << u"1.21.11"_s << u"new"_s;
        QTest::newRow("pack loaders count")
            << QJsonArray{version(u"p"_s, {u"fabric"_s}, u"1.21.11"_s, u"mrpack_loaders"_s)}
            << u"mod"_s << u"1.21.11"_s << u"p"_s;
        // The version is for 1.19 and the game asked for is 1.21.11, yet it is chosen: for a
        // modpack the game doesn't narrow the choice.
        QTest::newRow("modpack takes any game")
            << QJsonArray{version(u"p"_s, {u"fabric"_s}, u"1.19"_s, u"mrpack_loaders"_s)}
            << u"modpack"_s << u"1.21.11"_s << u"p"_s;
        QTest::newRow("empty game takes any") << QJsonArray{version(u"v"_s, {u"iris"_s}, u"1.19"_s)}
                                              << u"shader"_s << QString() << u"v"_s;
        // "Fabric" is not "fabric", so nothing fits. The expected id is empty because a missing
        // "id" reads as an empty string.
        QTest::newRow("loader case matters")
            << QJsonArray{version(u"v"_s, {u"Fabric"_s}, u"1.21.11"_s)} << u"mod"_s << u"1.21.11"_s
            << QString();
    }
    void versionChoice()
    {
        QFETCH(QJsonArray, versions);
        QFETCH(QString, type);
        QFETCH(QString, game);
        QFETCH(QString, chosen);
        QCOMPARE(ProjectInstall::chooseVersion(versions, type, game).value("id"_L1).toString(),
                 chosen);
    }

    // One install from the hit to the disk per row: what ends it, its message, and the only
    // files the mods folder holds afterwards.
    void installs_data()
    {
        QTest::addColumn<QString>("setup");
        // The end travels as an int and is cast on both sides, so the comparison works on plain
        // numbers.
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("mods");
        QTest::newRow("second of two files is primary")
            << u"lastPrimary"_s << int(End::Installed) << u"Installed Sodium into Survival"_s
            << QStringList{u"sodium-b.jar"_s};
        QTest::newRow("name made safe")
            << u"unsafeName"_s << int(End::Installed) << u"Installed Sodium into Survival"_s
            << QStringList{u"evil.jar"_s};
        QTest::newRow("file without a hash")
            << u"noHash"_s << int(End::Failed) << u"That file can't be downloaded here."_s
            << QStringList();
        QTest::newRow("wrong hash")
            << u"wrongHash"_s << int(End::Failed)
            << u"Download of Sodium failed: it didn't match its checksum."_s << QStringList();
        // A folder where the download's part file goes: the file can't be written, and the
        // message says why.
        QTest::newRow("part file blocked")
            << u"partBlocked"_s << int(End::Failed)
            << u"Couldn't save Sodium: the file can't be created (%1)."_s.arg(
                   qt_error_string(EISDIR))
            << QStringList{PinnedPartFileName().fileName()};
        QTest::newRow("address off the CDN")
            << u"offCdn"_s << int(End::Failed) << u"That file can't be downloaded here."_s
            << QStringList();
        QTest::newRow("no fitting version")
            << u"noVersion"_s << int(End::Failed)
            << u"Sodium has no version for Minecraft 1.21.11."_s << QStringList();
        // The file's server is to blame, through every attempt: the player learns which one it
        // was, and how it failed.
        QTest::newRow("file server stays busy")
            << u"cdnFails"_s << int(End::Failed) << u"127.0.0.1 is busy (HTTP 503)"_s
            << QStringList();
        // Modrinth's version list, one row per way it can fail: the player learns which it was,
        // not "Couldn't reach" for a host that was reached.
        QTest::newRow("version list busy")
            << u"listBusy"_s << int(End::Failed) << u"Modrinth is busy. Try again in a moment."_s
            << QStringList();
        QTest::newRow("version list too slow")
            << u"listTooSlow"_s << int(End::Failed)
            << u"Modrinth is too slow. Try again in a moment."_s << QStringList();
        QTest::newRow("version list silent")
            << u"listSilent"_s << int(End::Failed)
            << u"Modrinth didn't answer in time. Try again in a moment."_s << QStringList();
        QTest::newRow("version list cut off")
            << u"listCutOff"_s << int(End::Failed)
            << u"The connection to Modrinth broke. Check your connection and try again."_s
            << QStringList();
        QTest::newRow("version list unreached")
            << u"listUnreached"_s << int(End::Failed)
            << u"Couldn't reach Modrinth. Check your connection and try again."_s << QStringList();
        QTest::newRow("version list refused")
            << u"listRefused"_s << int(End::Failed)
            << u"Modrinth answered with an error. Try again in a moment."_s << QStringList();
        QTest::newRow("disabled copy present")
            << u"disabledCopy"_s << int(End::AlreadyInstalled) << u"Sodium is already installed."_s
            << QStringList{u"sodium-b.jar.disabled"_s};
        // The copy there is on its way into the trash: it is not installed a moment later.
        QTest::newRow("copy being removed")
            << u"beingRemoved"_s << int(End::Failed)
            << u"sodium-b.jar is still being removed. Try again in a moment."_s
            << QStringList{u"sodium-b.jar"_s};
        QTest::newRow("disabled copy being removed")
            << u"disabledBeingRemoved"_s << int(End::Failed)
            << u"sodium-b.jar.disabled is still being removed. Try again in a moment."_s
            << QStringList{u"sodium-b.jar.disabled"_s};
        QTest::newRow("game started during the download")
            << u"startedMeanwhile"_s << int(End::Failed) << u"Close Minecraft first."_s
            << QStringList();
    }
    void installs()
    {
        QFETCH(QString, setup);
        QFETCH(int, end);
        QFETCH(QString, message);
        QFETCH(QStringList, mods);
        InstallRig rig;
        // Has to exist before the install picks a name for its part file. The data row asks a
        // separate object for the same name, so the two must agree.
        const PinnedPartFileName pinned;
        const QByteArray bytes = "sodium jar bytes";
        QJsonObject file = rig.servedFile(u"sodium-b.jar"_s, bytes);
        if (setup == "lastPrimary"_L1) {
            // The plain file comes first and holds other bytes, so taking the first file shows up
            // both in the name and in the content.
            rig.addVersion(u"v"_s, {u"fabric"_s},
                           {rig.servedFile(u"sodium-a.jar"_s, "a", false), file});
        } else if (setup == "unsafeName"_L1) {
            // Joined as it stands, this name would lead from game/mods to game/evil.jar and leave
            // the mods folder empty. The row expects evil.jar inside mods, so the folder part has
            // to be dropped.
            file.insert(u"filename"_s, u"../evil.jar"_s);
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup == "noHash"_L1) {
            file.remove(u"hashes"_s);
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup == "wrongHash"_L1) {
            // The served bytes are whole, but the hash belongs to "other". Only the checksum can
            // tell, and the mods folder must end up empty.
            file.insert(u"hashes"_s, QJsonObject{{u"sha1"_s, InstallRig::sha1Of("other")}});
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup == "partBlocked"_L1) {
            // Turns the path of the part file into a folder, so creating the file fails however
            // much the user is allowed to do.
            QVERIFY(QDir().mkpath(pinned.beside(rig.target.gameDir + u"/mods/sodium-b.jar"_s)));
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup == "offCdn"_L1) {
            file.insert(u"url"_s, rig.server.url(u"/elsewhere/sodium-b.jar"_s).toString());
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup == "noVersion"_L1) {
            rig.addVersion(u"v"_s, {u"forge"_s}, {file});
        } else if (setup == "cdnFails"_L1) {
            // One busy answer for each attempt the retry rule allows. With fewer, a later attempt
            // would get the served file and the install would succeed.
            rig.server.script(QUrl(file.value("url"_L1).toString()).path(),
                              QList<FakeReply>(retryMaxAttempts, FakeReply::withStatus(503)));
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup.startsWith("list"_L1)) {
            // These rows make the install wait for limits to pass, so the limits are cut before it
            // starts.
            rig.shortenLimits();
            // The keys must match the setup names of the rows. A name without an entry gives a
            // default FakeReply from value(), not an error.
            const QHash<QString, FakeReply> answers{
                {u"listBusy"_s, FakeReply::withStatus(503)},
                {u"listTooSlow"_s, FakeReply::paced(QByteArray(5000, '['), 1, 50)},
                {u"listSilent"_s, FakeReply::neverAnswer()},
                {u"listCutOff"_s, FakeReply::closeWithoutAnswer()},
                {u"listRefused"_s, FakeReply::withStatus(404)},
            };
            if (setup == "listUnreached"_L1)
                rig.servicesUnreachable();
            else
                rig.server.script(u"/modrinth/v2/project/"_s + projectId + u"/version"_s,
                                  QList<FakeReply>(20, answers.value(setup)));
        } else if (setup == "disabledCopy"_L1) {
            // The content is "old", not the served bytes, so the copy is known by its name with
            // ".disabled" added and not by its hash.
            rig.environment.writeFile(u"game/mods/sodium-b.jar.disabled"_s, "old");
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup == "beingRemoved"_L1 || setup == "disabledBeingRemoved"_L1) {
            const QString name =
                setup == "beingRemoved"_L1 ? u"sodium-b.jar"_s : u"sodium-b.jar.disabled"_s;
            // The file is marked as on its way to the trash but still lies in the folder. Without
            // the mark the install could take it for an installed copy, as in the row above.
            rig.services.trash.enter(rig.environment.writeFile(u"game/mods/"_s + name, "old"),
                                     rig.target.gameDir);
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        } else if (setup == "startedMeanwhile"_L1) {
            // The download itself goes through, and the first ask after it says the game runs. The
            // mods folder must then be empty, so the finished part file has to be cleaned up too.
            rig.runningAfterDownload = true;
            rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        }
        const auto [ended, said] = rig.install(InstallRig::hit());
        QCOMPARE(int(ended), end);
        QCOMPARE(said, message);
        QCOMPARE(InstanceFixtures::entryNames(rig.target.gameDir + u"/mods"_s), mods);
        // Each row that ends as Installed lists exactly one file, so first() is there to take.
        if (end == int(End::Installed))
            QCOMPARE(InstanceFixtures::fileContent(rig.target.gameDir + u"/mods/"_s + mods.first()),
                     bytes);
        // These files have to be turned down from their description alone, before a single request
        // for the file.
        if (setup == "offCdn"_L1 || setup == "noHash"_L1)
            QCOMPARE(rig.modrinth.calls(u"cdn"_s).size(), 0);
        // The task bar never stays up.
        QVERIFY(rig.progress.isEmpty() || rig.progress.last().isEmpty());
    }

    // Catches an install failed by one dropped connection: the file is asked again under the
    // shared retry rule, the console hears of it once and of its end, and the file lands whole.
    void droppedFileIsAskedAgain_data()
    {
        QTest::addColumn<FakeReply>("first");
        const QByteArray bytes = "sodium jar bytes";
        // Four of the 16 bytes arrive, so a client that kept what it got would save "sodi" as the
        // jar.
        QTest::newRow("closed mid-body") << FakeReply::ok(bytes).truncatedAt(4);
        QTest::newRow("busy") << FakeReply::withStatus(503);
    }
    void droppedFileIsAskedAgain()
    {
        QFETCH(FakeReply, first);
        InstallRig rig;
        const QByteArray bytes = "sodium jar bytes";
        const QJsonObject file = rig.servedFile(u"sodium-b.jar"_s, bytes);
        const QString path = QUrl(file.value("url"_L1).toString()).path();
        // Only the first request gets this reply. The second gets the served file, which is why
        // the install succeeds on attempt 2. The script goes by path, so the path is cut out of
        // the served address.
        rig.server.script(path, {first});
        rig.addVersion(u"v"_s, {u"fabric"_s}, {file});
        QCOMPARE(rig.install(InstallRig::hit()),
                 std::pair(End::Installed, u"Installed Sodium into Survival"_s));
        QCOMPARE(InstanceFixtures::fileContent(rig.target.gameDir + u"/mods/sodium-b.jar"_s),
                 bytes);
        QCOMPARE(rig.notices.size(), 2);
        // The text after the colon differs between a cut body and a busy server, so only the fixed
        // start is compared.
        QVERIFY2(rig.notices.first().startsWith(u"retrying\u2026 sodium-b.jar (attempt 2/5): "_s),
                 qPrintable(rig.notices.first()));
        QCOMPARE(rig.notices.last(), u"sodium-b.jar succeeded after 2 attempts"_s);
        QCOMPARE(InstanceFixtures::entryNames(rig.target.gameDir + u"/mods"_s),
                 QStringList{u"sodium-b.jar"_s});
    }

    // After an install the index knows the project, so its other cards read "Installed" and a
    // second install finds it without a download.
    void indexLearnsTheFile()
    {
        InstallRig rig;
        rig.addVersion(u"v"_s, {u"fabric"_s}, {rig.servedFile(u"sodium-b.jar"_s, "jar")});
        QCOMPARE(rig.install(InstallRig::hit()).first, End::Installed);
        QVERIFY(rig.services.installed.describes(u"survival"_s, u"mod"_s));
        QVERIFY(rig.services.installed.isInstalled({{u"project_id"_s, projectId}}, u"mod"_s));
        // With the old file name gone, a check by name would find nothing and download again. The
        // second install must know the project in some other way, and the one CDN call counted
        // over both installs proves it.
        QFile::rename(rig.target.gameDir + u"/mods/sodium-b.jar"_s,
                      rig.target.gameDir + u"/mods/renamed.jar"_s);
        QCOMPARE(rig.install(InstallRig::hit()),
                 std::pair(End::AlreadyInstalled, u"Sodium is already installed."_s));
        QCOMPARE(rig.modrinth.calls(u"cdn"_s).size(), 1);
    }

    // A data pack goes into the world the player picks from the newest first; dismissing the
    // menu ends the install quietly; no world at all ends it with a hint.
    void dataPackWorlds_data()
    {
        QTest::addColumn<QStringList>("worlds"); // oldest first
        QTest::addColumn<QString>("pick");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("newest world") << QStringList{u"Alpha"_s, u"Zed"_s} << u"Zed"_s
                                      << int(End::Installed) << u"Installed Sodium into Survival"_s;
        QTest::newRow("dismissed")
            << QStringList{u"Alpha"_s, u"Zed"_s} << QString() << int(End::Dismissed) << QString();
        QTest::newRow("no worlds") << QStringList() << QString() << int(End::Failed)
                                   << u"Survival has no worlds yet. Play once and create a world, "
                                      u"then add data packs."_s;
    }
    void dataPackWorlds()
    {
        QFETCH(QStringList, worlds);
        QFETCH(QString, pick);
        QFETCH(int, end);
        QFETCH(QString, message);
        InstallRig rig;
        // An hour back, so the times lie in the past: Alpha is 60 minutes old and Zed 59. Newest
        // first gives Zed, Alpha, while sorting by name would give Alpha, Zed.
        const auto start = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        for (int i = 0; i < worlds.size(); ++i) {
            const QString world = rig.target.gameDir + u"/saves/"_s + worlds.at(i);
            QDir().mkpath(world);
            // Named against their age, so only the times give the newest-first order.
            std::filesystem::last_write_time(world.toStdString(), start + std::chrono::minutes(i));
        }
        rig.addVersion(u"v"_s, {u"datapack"_s}, {rig.servedFile(u"tweaks.zip"_s, "zip")});
        rig.worldToPick = pick;
        QCOMPARE(rig.install(InstallRig::hit(u"datapack"_s)), std::pair(End(end), message));
        if (!worlds.isEmpty()) {
            // The closing empty entry is the mark from install(), so this also shows that the
            // question was asked.
            QCOMPARE(rig.offeredWorlds, (QStringList{u"Zed"_s, u"Alpha"_s, QString()}));
            // Zed is the only world a row picks, so the pack is there exactly when a pick was
            // made. Alpha must stay without it in each row.
            QCOMPARE(QFileInfo::exists(rig.target.gameDir + u"/saves/Zed/datapacks/tweaks.zip"_s),
                     !pick.isEmpty());
            QVERIFY(
                !QFileInfo::exists(rig.target.gameDir + u"/saves/Alpha/datapacks/tweaks.zip"_s));
        }
    }
};

// No window is needed, only an event loop for the network and the waits. The include below brings
// in the meta-object code, which a Q_OBJECT class defined in a .cpp file needs to link.
QTEST_GUILESS_MAIN(ProjectInstallTest)
#include "tst_projectinstall.moc"
