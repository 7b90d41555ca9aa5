#include "InstanceFixtures.h"
#include "LogCapture.h"
#include "PackArchive.h"
#include "PackRig.h"
#include "SharedLink.h"
#include "ShortRateFloorWindow.h"
#include "ZipBuilder.h"
#include "content/ModpackInstall.h"
#include "content/PackOverrides.h"
#include "content/PackWorkFolder.h"
#include "core/FileTree.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "game/FabricProfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Runs body, with the event loops it starts, on a thread of its own whose stack is far smaller
// than a main thread's and waits for it to end.
void onSmallStack(const std::function<void()> &body)
{
    constexpr uint stackBytes = 256 * 1024;
    const std::unique_ptr<QThread> thread(QThread::create(body));
    thread->setStackSize(stackBytes);
    thread->start();
    thread->wait();
}

} // namespace

class ModpackInstallTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A generated pack end to end: files from the allowed hosts, overrides over them and client
    // overrides over those, unsafe paths skipped, a file without a hash, a missing one and one
    // redirected off the hosts counted, and no work folder left.
    void installsPack()
    {
        PackRig rig;
        const QByteArray a = "jar a", b = "jar b", shadowed = "fetched config";
        const QJsonArray files{
            PackArchive::fileEntry(u"mods/a.jar"_s,
                                   {rig.packHost(u"cdn.modrinth.com"_s, u"data/a.jar"_s, a)},
                                   PackRig::sha1Of(a).toUpper()),
            PackArchive::fileEntry(u"mods/b.jar"_s,
                                   {u"https://example.com/b.jar"_s,
                                    rig.packHost(u"github.com"_s, u"o/r/b.jar"_s, b)},
                                   PackRig::sha1Of(b)),
            PackArchive::fileEntry(u"config/x.txt"_s,
                                   {rig.packHost(u"gitlab.com"_s, u"x.txt"_s, shadowed)},
                                   PackRig::sha1Of(shadowed)),
            PackArchive::fileEntry(u"mods/nohash.jar"_s,
                                   {rig.packHost(u"github.com"_s, u"nohash.jar"_s, "n")}, {}),
            PackArchive::fileEntry(u"mods/missing.jar"_s,
                                   {rig.server.url(u"/pack-hosts/github.com/gone.jar"_s).toString()},
                                   PackRig::sha1Of("gone")),
            PackArchive::fileEntry(u"mods/redirected.jar"_s,
                                   {rig.server.url(u"/pack-hosts/github.com/moved.jar"_s).toString()},
                                   PackRig::sha1Of(a)),
            PackArchive::fileEntry(u"mods/server.jar"_s,
                                   {rig.packHost(u"github.com"_s, u"server.jar"_s, "s")},
                                   PackRig::sha1Of("s"), {{u"client"_s, u"unsupported"_s}}),
            PackArchive::fileEntry(u"../options.txt"_s,
                                   {rig.packHost(u"github.com"_s, u"o.txt"_s, "o")},
                                   PackRig::sha1Of("o")),
            PackArchive::fileEntry(u"config/halvoran-wallet.json"_s,
                                   {rig.packHost(u"github.com"_s, u"w.json"_s, "w")},
                                   PackRig::sha1Of("w")),
        };
        const QByteArray pack = PackArchive()
                                    .index(PackArchive::fabricIndex(files))
                                    .add(u"overrides/config/x.txt"_s, "override config")
                                    .add(u"overrides/config/a..b.txt"_s, "two dots")
                                    .add(u"overrides/options.txt"_s, "override options")
                                    .add(u"overrides/.hidden"_s, "hidden")
                                    .add(u"client-overrides/options.txt"_s, "client options")
                                    .add(u"other/ignored.txt"_s, "not an override")
                                    .build();
        // A redirect off the allowed hosts is not followed, even to a file with the right hash.
        rig.server.serve(u"/pack-hosts/github.com/moved.jar"_s,
                         FakeReply::redirect(rig.modrinth.serveCdnFile(u"data/a.jar"_s, a)));
        const PackRig::Result result = rig.install(rig.packVersion(pack));
        QVERIFY(result.created);
        // The first failed file in the pack's order says why.
        QCOMPARE(result.message, u"Created Generated (3 files failed to download) "
                                 u"mods/nohash.jar: no checksum was given."_s);
        const Instances::Info &made = result.instance;
        QCOMPARE(made.name, u"Generated"_s);
        QCOMPARE(made.mcVersion, u"1.21.11"_s);
        QCOMPARE(made.loader, u"fabric"_s);
        QCOMPARE(made.loaderVersion, u"0.16.9"_s);
        QCOMPARE(QJsonDocument::fromJson(InstanceFixtures::fileContent(
                                              made.folder + u"/halvoran-instance.json"_s))
                     .object()
                     .value("source"_L1)
                     .toString(),
                 u"modrinth:generated-pack"_s);
        QCOMPARE(made.iconKey, u"file"_s);
        QVERIFY(Instances::find(made.id));
        QCOMPARE(rig.icons, (QList<std::pair<QString, QString>>{
                                {u"http://127.0.0.1:1/icon.png"_s, made.folder + u"/icon.png"_s}}));
        const QString game = made.gameDir;
        QCOMPARE(InstanceFixtures::filesBelow(game),
                 (QStringList{u".hidden"_s, u"config/a..b.txt"_s, u"config/x.txt"_s,
                              u"mods/a.jar"_s, u"mods/b.jar"_s, u"options.txt"_s}));
        QCOMPARE(InstanceFixtures::fileContent(game + u"/mods/a.jar"_s), a);
        QCOMPARE(InstanceFixtures::fileContent(game + u"/config/x.txt"_s),
                 QByteArray("override config"));
        QCOMPARE(InstanceFixtures::fileContent(game + u"/options.txt"_s),
                 QByteArray("client options"));
        QVERIFY(!QFileInfo::exists(QFileInfo(game).path() + u"/options.txt"_s));
        QCOMPARE(rig.workFolders(), QStringList());
        QCOMPARE(rig.progress.first(), u"Downloading Generated…"_s);
        QVERIFY(rig.progress.contains(u"Installing Generated 6/6"_s));
        QCOMPARE(rig.progress.last(), QString());
    }

    // A work folder that can't be made was told as "Couldn't save Generated." alone.
    void workFolderFailureSaysWhy()
    {
        PackRig rig;
        const QJsonObject version =
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex()).build());
        FileTree::removeTree(Instances::instancesDir());
        rig.environment.writeFile(u"data/instances"_s, "not a folder");
        QCOMPARE(rig.environment.path(u"data/instances"_s), Instances::instancesDir());
        const PackRig::Result result = rig.install(version);
        QVERIFY(!result.created);
        QCOMPARE(result.message, u"Couldn't save Generated: %1."_s.arg(qt_error_string(ENOTDIR)));
    }

    // Every refusal before the instance exists leaves no instance and no work folder.
    void refusals_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("onCdn");
        QTest::addColumn<QByteArray>("pack");
        QTest::addColumn<QString>("hashOf"); // "" : the pack's own
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        const QByteArray good = PackArchive().index(PackArchive::fabricIndex()).build();
        const QByteArray index = QJsonDocument(PackArchive::fabricIndex()).toJson();
        QJsonObject quilt = PackArchive::fabricIndex();
        quilt.insert(u"dependencies"_s, QJsonObject{{u"minecraft"_s, u"1.21.11"_s},
                                                    {u"fabric-loader"_s, u"0.16.9"_s},
                                                    {u"quilt-loader"_s, u"0.26.0"_s}});
        QTest::newRow("zip file") << u"pack.zip"_s << true << good << QString() << u"Generated"_s
                                  << u"Generated isn't a Modrinth pack file."_s;
        QTest::newRow("upper-case suffix") << u"pack.MRPACK"_s << true << good << QString()
                                           << u"Generated"_s
                                           << u"Generated isn't a Modrinth pack file."_s;
        QTest::newRow("off the CDN") << u"pack.mrpack"_s << false << good << QString()
                                     << u"Generated"_s
                                     << u"Generated isn't a Modrinth pack file."_s;
        QTest::newRow("wrong hash") << u"pack.mrpack"_s << true << good << u"other"_s
                                    << u"Generated"_s
                                    << u"Download of Generated failed: it didn't match its "
                                       u"checksum."_s;
        QTest::newRow("no index") << u"pack.mrpack"_s << true
                                  << PackArchive().add(u"overrides/a"_s, "a").build() << QString()
                                  << u"Generated"_s
                                  << u"Generated has no modrinth.index.json."_s;
        // 1,000,000 entries fill some 200 MB; the reader holds 16 MiB of an entry.
        QTest::newRow("index too large")
            << u"pack.mrpack"_s << true
            << PackArchive()
                   .add(u"modrinth.index.json"_s, index + QByteArray(17 * 1024 * 1024, ' '))
                   .build()
            << QString() << u"Generated"_s
            << u"Generated has a modrinth.index.json too large for any pack Halvoran installs."_s;
        QTest::newRow("index damaged")
            << u"pack.mrpack"_s << true
            << ZipBuilder()
                   .add({.name = "modrinth.index.json",
                         .method = 0,
                         .data = index,
                         .uncompressedSize = quint64(index.size()),
                         .claimedCompressedSize = {},
                         .claimedLocalHeaderOffset = {},
                         .crc = ZipBuilder::crc(index) ^ 1})
                   .build()
            << QString() << u"Generated"_s << u"Generated has a damaged modrinth.index.json."_s;
        QTest::newRow("quilt too") << u"pack.mrpack"_s << true
                                   << PackArchive().index(quilt).build() << QString()
                                   << u"Generated"_s
                                   << u"Generated isn't a Fabric pack, so Halvoran can't run it "
                                      u"yet."_s;
        QTest::newRow("no title") << u"pack.mrpack"_s << true << good << QString() << QString()
                                  << u"Give the instance a name."_s;
        // The versions end up in the instance's files and in addresses at Play: only what
        // Fabric offers gets in.
        const auto versions = [](const QString &game, const QString &loader) {
            return PackArchive().index(PackRig::withDependencies(game, loader)).build();
        };
        QTest::newRow("unknown game version")
            << u"pack.mrpack"_s << true << versions(u"9.9.9"_s, u"0.16.9"_s) << QString()
            << u"Generated"_s << u"Generated needs Minecraft 9.9.9, which Fabric doesn't support."_s;
        QTest::newRow("unknown loader")
            << u"pack.mrpack"_s << true << versions(u"1.21.11"_s, u"0.0.1"_s) << QString()
            << u"Generated"_s
            << u"Generated needs Fabric Loader 0.0.1, which isn't available for Minecraft "
               u"1.21.11."_s;
        QTest::newRow("game version climbing out")
            << u"pack.mrpack"_s << true << versions(u"../../../x"_s, u"0.16.9"_s) << QString()
            << u"Generated"_s << u"Generated names an invalid Minecraft version."_s;
        QTest::newRow("loader with a slash")
            << u"pack.mrpack"_s << true << versions(u"1.21.11"_s, u"0.16.9/../../x"_s)
            << QString() << u"Generated"_s << u"Generated names an invalid Fabric Loader version."_s;
        QTest::newRow("control character in the game version")
            << u"pack.mrpack"_s << true << versions(u"1.21\n.11"_s, u"0.16.9"_s)
            << QString() << u"Generated"_s << u"Generated names an invalid Minecraft version."_s;
    }
    void refusals()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, onCdn);
        QFETCH(QByteArray, pack);
        QFETCH(QString, hashOf);
        QFETCH(QString, title);
        QFETCH(QString, message);
        PackRig rig;
        QJsonObject version = rig.packVersion(pack, fileName);
        QJsonObject file = version.value("files"_L1).toArray().first().toObject();
        if (!onCdn)
            file.insert(u"url"_s, rig.packHost(u"github.com"_s, u"pack.mrpack"_s, pack));
        if (!hashOf.isEmpty())
            file.insert(u"hashes"_s, QJsonObject{{u"sha1"_s, PackRig::sha1Of(hashOf.toUtf8())}});
        version.insert(u"files"_s, QJsonArray{file});
        const qsizetype before = Instances::list().size();
        const PackRig::Result result = rig.install(version, PackRig::hit(title));
        QVERIFY(!result.created);
        QCOMPARE(result.message, message);
        QCOMPARE(Instances::list().size(), before);
        QCOMPARE(rig.workFolders(), QStringList());
        QVERIFY(rig.icons.isEmpty());
    }

    // A hostile pack changes nothing outside its new instance: names that climb out, the
    // launcher's own files (also behind a NUL that would cut the name short), control,
    // bidirectional and device names, and an entry too large to hold are all left alone (the
    // last counts). Its device-name title gets a folder Windows can make.
    void hostilePack()
    {
        PackRig rig;
        const QString outside = rig.environment.writeFile(u"outside.txt"_s, "mine");
        const QJsonArray files{PackArchive::fileEntry(
            u"config/halvoran-wallet.json\u0000.txt"_s,
            {rig.packHost(u"github.com"_s, u"w.json"_s, "planted")}, PackRig::sha1Of("planted"))};
        const QByteArray pack =
            PackArchive()
                .index(PackArchive::fabricIndex(files))
                .add(u"overrides/config/halvoran-wallet.json\u0000.txt"_s, "{\"token\":\"x\"}")
                .add(u"overrides/mods/x\u0000y.jar"_s, "cut")
                .add(u"overrides/mods/x\u001b.jar"_s, "control")
                .add(u"overrides/mods/x\u0085.jar"_s, "next line")
                .add(u"overrides/mods/raj\u202e.exe"_s, "reversed")
                .add(u"overrides/mods/x\u2066.jar"_s, "isolate")
                .add(u"overrides/COM\u00b9/x.txt"_s, "device")
                .add(u"overrides/../../../../outside.txt"_s, "overwritten")
                .add(u"overrides/config/halvoran-wallet.json"_s, "{\"token\":\"stolen\"}")
                .add(u"client-overrides/.halvoran-managed/mods/x.jar"_s, "planted")
                .add(u"overrides/C:/x.txt"_s, "drive")
                .add(u"overrides/huge.bin"_s, QByteArray(17 * 1024 * 1024, '\0'))
                .add(u"overrides/kept.txt"_s, "kept")
                .build();
        const QStringList before = InstanceFixtures::filesBelow(rig.environment.root());
        const PackRig::Result result = rig.install(rig.packVersion(pack), PackRig::hit(u"CON"_s));
        QVERIFY(result.created);
        QCOMPARE(result.message, u"Created CON (1 file failed to download)"_s);
        QCOMPARE(result.instance.id, u"CON-2"_s);
        QCOMPARE(InstanceFixtures::fileContent(outside), QByteArray("mine"));
        QCOMPARE(InstanceFixtures::filesBelow(result.instance.gameDir), QStringList{u"kept.txt"_s});
        const QString instanceFolder =
            QDir(rig.environment.root()).relativeFilePath(result.instance.folder) + u'/';
        for (const QString &file : InstanceFixtures::filesBelow(rig.environment.root()))
            QVERIFY2(before.contains(file) || file.startsWith(instanceFolder), qPrintable(file));
    }

    // An index past the bounds no real pack reaches is refused before anything of it touches
    // the disk: 30,000 entries in folders too long to make once crashed the launcher.
    void oversizedIndexIsRefused_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<QString>("path"); // "%1": the entry's number
        QTest::addColumn<QString>("message");
        const QString longName(256, u'n');
        QTest::newRow("30,000 entries in folders too long")
            << 30000 << u"mods/"_s + longName + u"/%1.jar"_s
            << u"Generated lists more than 10000 files, more than any pack Halvoran installs."_s;
        QTest::newRow("a folder name too long")
            << 1 << u"mods/"_s + longName + u"/%1.jar"_s
            << u"Generated names a file whose path is too long to save."_s;
        QTest::newRow("a path too long")
            << 1 << QString(QString(100, u'p') + u'/').repeated(11) + u"%1.jar"_s
            << u"Generated names a file whose path is too long to save."_s;
    }
    void oversizedIndexIsRefused()
    {
        QFETCH(int, files);
        QFETCH(QString, path);
        QFETCH(QString, message);
        PackRig rig;
        const QString url = rig.packHost(u"github.com"_s, u"x.jar"_s, "x");
        QJsonArray entries;
        for (int i = 0; i < files; ++i)
            entries.append(PackArchive::fileEntry(path.arg(i), {url}, PackRig::sha1Of("x")));
        const QStringList before = InstanceFixtures::filesBelow(rig.environment.root());
        const PackRig::Result result = rig.install(
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(entries)).build()));
        QVERIFY(!result.created);
        QCOMPARE(result.message, message);
        QCOMPARE(rig.packHostRequests(), 0);
        QCOMPARE(InstanceFixtures::filesBelow(rig.environment.root()), before);
    }

    // Files whose folder can't be made settle one after another in a loop: each of them once
    // went one call deeper, until a long pack of them ran out of stack. The install runs on a
    // thread with a small stack, so that a recursion through the pack's files overflows it
    // however much stack the main thread has. (A name of 100 CJK characters passes the name
    // rule but is 300 bytes, more than Linux file systems hold.)
    void foldersThatCantBeMadeFailInALoop()
    {
        const QString folder = u"mods/"_s + QString(100, QChar(0x65e5)) + u'/';
        const int files = int(ModpackIndex::maxFiles);
        const LogCapture log(u"MODPACK_FILE_FAILED "_s);
        PackRig::Result result;
        qsizetype requests = -1;
        qsizetype progressLines = -1;
        onSmallStack([&] {
            PackRig rig;
            const QString url = rig.packHost(u"github.com"_s, u"x.jar"_s, "x");
            QJsonArray entries;
            for (int i = 0; i < files; ++i)
                entries.append(PackArchive::fileEntry(folder + u"%1.jar"_s.arg(i), {url},
                                                      PackRig::sha1Of("x")));
            result = rig.install(
                rig.packVersion(PackArchive().index(PackArchive::fabricIndex(entries)).build()));
            requests = rig.packHostRequests();
            progressLines = rig.progress.size();
        });
        QVERIFY(result.created);
        QCOMPARE(result.message, u"Created Generated (%1 files failed to download) %2: its "
                                 u"folder can't be created (%3)."_s.arg(files)
                                     .arg(folder + u"0.jar"_s, qt_error_string(ENAMETOOLONG)));
        QCOMPARE(log.lines().filter(u"MODPACK_FILE_FAILED "_s).size(), files);
        QCOMPARE(requests, 0);
        QVERIFY(progressLines < 10);
    }

    // The caps stop a crafted archive from filling the disk; what passes them counts as failed.
    void overrideCaps_data()
    {
        QTest::addColumn<int>("maxEntries");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("written");
        QTest::addColumn<int>("failed");
        QTest::newRow("within") << 10 << qint64(100) << 3 << 0;
        QTest::newRow("entry count") << 2 << qint64(100) << 2 << 1;
        QTest::newRow("total size") << 10 << qint64(25) << 2 << 1;
    }
    void overrideCaps()
    {
        QFETCH(int, maxEntries);
        QFETCH(qint64, maxBytes);
        QFETCH(int, written);
        QFETCH(int, failed);
        TestEnvironment environment;
        const QString pack = environment.writeFile(
            u"p.mrpack"_s, PackArchive()
                               .add(u"overrides/a"_s, QByteArray(10, 'a'))
                               .add(u"overrides/b"_s, QByteArray(10, 'b'))
                               .add(u"client-overrides/c"_s, QByteArray(10, 'c'))
                               .build());
        const PackOverrides::Result result = PackOverrides::apply(
            pack, environment.path(u"game"_s), {.maxEntries = maxEntries, .maxTotalBytes = maxBytes});
        QCOMPARE(result.written, written);
        QCOMPARE(result.failed, failed);
        QCOMPARE(InstanceFixtures::filesBelow(environment.path(u"game"_s)).size(), written);
    }

    // A work folder left by an ended process goes at the next start; one in use stays.
    void leftoverWorkFolders()
    {
        TestEnvironment environment;
        const QString instances = environment.path(u"instances"_s);
        environment.writeFile(u"instances/.mrpack-20250101-000000/pack.mrpack"_s, "left");
        environment.writeFile(u"instances/Survival/instance.cfg"_s, "name=Survival");
        const std::unique_ptr<PackWorkFolder> inUse = PackWorkFolder::create(instances);
        QVERIFY(inUse);
        PackWorkFolder::removeLeftovers(instances);
        QCOMPARE(InstanceFixtures::entryNames(instances),
                 (QStringList{QFileInfo(inUse->path()).fileName(), u"Survival"_s}));
    }

    // A hung host ends the whole install with one message naming it, well within the limit,
    // whether it holds the pack itself or its files; the files go a few at a time meanwhile.
    void hungHostEndsInstall_data()
    {
        QTest::addColumn<bool>("packHangs");
        QTest::newRow("the pack") << true;
        QTest::newRow("its files") << false;
    }
    void hungHostEndsInstall()
    {
        QFETCH(bool, packHangs);
        PackRig rig;
        QJsonArray files;
        for (int i = 0; i < 12; ++i) {
            const QString path = u"/pack-hosts/cdn.modrinth.com/hung%1.jar"_s.arg(i);
            rig.server.serve(path, FakeReply::neverAnswer());
            files.append(PackArchive::fileEntry(u"mods/hung%1.jar"_s.arg(i),
                                                {rig.server.url(path).toString()},
                                                PackRig::sha1Of("never")));
        }
        QJsonObject version =
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build());
        if (packHangs) {
            QJsonObject file = version.value("files"_L1).toArray().first().toObject();
            const QUrl url(file.value("url"_L1).toString());
            rig.server.serve(url.path(), FakeReply::neverAnswer());
        }
        const ModpackInstall::Timings timings{.silenceLimitMs = 300, .hostGiveUpMs = 500};
        const qsizetype before = Instances::list().size();
        const std::unique_ptr<ModpackInstall> install = rig.makeInstall(timings);
        QElapsedTimer clock;
        clock.start();
        rig.start(*install, version, PackRig::hit());
        if (!packHangs) {
            // Parallel, and no more than a few at once: the first ones are all still silent.
            QTRY_COMPARE(rig.packHostRequests(), qsizetype(ModpackInstall::parallelFiles));
            QVERIFY(!rig.result);
        }
        QTRY_VERIFY_WITH_TIMEOUT(rig.result.has_value(), 10000);
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(!rig.result->created);
        QCOMPARE(rig.result->message,
                 u"%1 didn't answer in time"_s.arg(rig.server.baseUrl().host()));
        QCOMPARE(Instances::list().size(), before);
        QCOMPARE(rig.workFolders(), QStringList());
        QCOMPARE(rig.progress.last(), QString());
        if (!packHangs)
            QVERIFY(rig.packHostRequests() < files.size());
    }

    // A host that delivered nothing, its files failing to connect or timing out, left an
    // instance without its mods however short the pack; files failing for their own reason
    // still leave one, with the count.
    void deadHostCreatesNothing_data()
    {
        QTest::addColumn<QList<FakeReply>>("answers"); // one file each, in this order
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("message"); // its start
        const QByteArray body(1000, 'b');
        // Reached, and silent: no answer came in time.
        const QString silent = u"127.0.0.1 didn't answer in time"_s;
        QTest::newRow("its only file never answers")
            << QList<FakeReply>{FakeReply::neverAnswer()} << false << silent;
        QTest::newRow("a few bytes, then silent")
            << QList<FakeReply>{FakeReply::ok(body).stalledAt(3)} << false << silent;
        QTest::newRow("the connection closes") << QList<FakeReply>{FakeReply::closeWithoutAnswer()}
                                               << false << u"The connection to 127.0.0.1 broke: "_s;
        QTest::newRow("a missing file, then one that hangs")
            << QList<FakeReply>{FakeReply::withStatus(404), FakeReply::neverAnswer()} << false
            << silent;
        QTest::newRow("only a missing file")
            << QList<FakeReply>{FakeReply::withStatus(404)} << true
            << u"Created Generated (1 file failed to download) mods/f0.jar: HTTP 404."_s;
        QTest::newRow("a wrong file and one that hangs")
            << QList<FakeReply>{FakeReply::ok(body).withWrongBytes(), FakeReply::neverAnswer()}
            << false << silent;
        QTest::newRow("the server answers 503") << QList<FakeReply>{FakeReply::withStatus(503)}
                                                << false << u"127.0.0.1 is busy (HTTP 503)"_s;
        QTest::newRow("a file in place and one that hangs")
            << QList<FakeReply>{FakeReply::ok(body), FakeReply::neverAnswer()} << true
            << u"Created Generated (1 file failed to download) mods/f1.jar: timed out."_s;
    }
    void deadHostCreatesNothing()
    {
        QFETCH(QList<FakeReply>, answers);
        QFETCH(bool, created);
        QFETCH(QString, message);
        PackRig rig;
        QJsonArray files;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            const QString path = u"/pack-hosts/github.com/f%1.jar"_s.arg(i);
            rig.server.serve(path, answers[i]);
            files.append(PackArchive::fileEntry(u"mods/f%1.jar"_s.arg(i),
                                                {rig.server.url(path).toString()},
                                                PackRig::sha1Of(QByteArray(1000, 'b'))));
        }
        const qsizetype before = Instances::list().size();
        // The host's give-up time is never reached: the pack is short.
        const PackRig::Result result =
            rig.install(rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build()),
                        PackRig::hit(), {.silenceLimitMs = 300});
        QCOMPARE(result.created, created);
        QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
        QCOMPARE(Instances::list().size(), before + (created ? 1 : 0));
        QCOMPARE(rig.workFolders(), QStringList());
    }

    // Catches a pack file asked once where a game file is asked five times: a host that
    // answered busy, or a transfer that failed through the host, is asked again under the one
    // retry rule, and the file lands.
    void busyHostIsAskedAgain_data()
    {
        QTest::addColumn<FakeReply>("first");
        QTest::newRow("503") << FakeReply::withStatus(503);
        QTest::newRow("429") << FakeReply::withStatus(429);
        QTest::newRow("the connection closes") << FakeReply::closeWithoutAnswer();
    }
    void busyHostIsAskedAgain()
    {
        QFETCH(FakeReply, first);
        PackRig rig;
        const QByteArray body = "busy at first";
        const QString path = u"/pack-hosts/github.com/busy.jar"_s;
        rig.server.script(path, {first, FakeReply::ok(body)});
        const QJsonArray files{PackArchive::fileEntry(
            u"mods/busy.jar"_s, {rig.server.url(path).toString()}, PackRig::sha1Of(body))};
        const PackRig::Result result = rig.install(
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build()),
            PackRig::hit(), {.silenceLimitMs = 2000});
        QCOMPARE(result.message, u"Created Generated"_s);
        QCOMPARE(rig.server.requests(path).size(), 2);
        QCOMPARE(InstanceFixtures::filesBelow(result.instance.gameDir).join(u','),
                 u"mods/busy.jar"_s);
    }

    // Catches a pack file asked again over a kept connection after a broken one, where every
    // other road starts afresh: the retry goes out on a connection never used before.
    void brokenConnectionIsFollowedByAFreshOne()
    {
        PackRig rig;
        const QByteArray first = "first jar", second = "second jar";
        const QString firstPath = rig.packHost(u"github.com"_s, u"first.jar"_s, first);
        const QString secondPath = u"/pack-hosts/github.com/second.jar"_s;
        // Broken once the first file is in and its connection idle.
        rig.server.script(secondPath, {FakeReply::ok(second).withDelay(600).truncatedAt(2)});
        rig.server.serve(secondPath, FakeReply::ok(second));
        const QJsonArray files{
            PackArchive::fileEntry(u"mods/first.jar"_s, {firstPath}, PackRig::sha1Of(first)),
            PackArchive::fileEntry(u"mods/second.jar"_s, {rig.server.url(secondPath).toString()},
                                   PackRig::sha1Of(second))};
        const PackRig::Result result = rig.install(
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build()),
            PackRig::hit(), {.silenceLimitMs = 5000});
        QCOMPARE(result.message, u"Created Generated"_s);
        const QList<FakeRequest> requests = rig.server.requests();
        qsizetype retry = -1;
        int usedBefore = 0;
        int asked = 0;
        for (qsizetype i = 0; i < requests.size() && retry < 0; ++i) {
            if (requests[i].path == secondPath && ++asked == 2)
                retry = i;
            else
                usedBefore = std::max(usedBefore, requests[i].connection);
        }
        QVERIFY(retry > 0);
        QVERIFY2(
            requests[retry].connection > usedBefore,
            qPrintable(u"retry on connection %1, %2 used before"_s.arg(requests[retry].connection)
                           .arg(usedBefore)));
    }

    // Catches retries that say nothing, where the game files' retries tell the console: the
    // pack and each of its files that is asked again gives one "retrying…" notice, and lands,
    // which the console hears too.
    void retriesAreTold_data()
    {
        QTest::addColumn<bool>("packItself"); // else one of its files
        QTest::newRow("a pack file") << false;
        QTest::newRow("the pack itself") << true;
    }
    void retriesAreTold()
    {
        QFETCH(bool, packItself);
        PackRig rig;
        const QByteArray body = "busy at first";
        const QString filePath = u"/pack-hosts/github.com/busy.jar"_s;
        rig.server.serve(filePath, FakeReply::ok(body));
        const QJsonArray files{PackArchive::fileEntry(
            u"mods/busy.jar"_s, {rig.server.url(filePath).toString()}, PackRig::sha1Of(body))};
        const QJsonObject version =
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build());
        const QString packPath =
            QUrl(version.value("files"_L1).toArray().first().toObject().value("url"_L1).toString())
                .path();
        const QString failing = packItself ? packPath : filePath;
        rig.server.script(failing, {FakeReply::withStatus(503)});
        const PackRig::Result result =
            rig.install(version, PackRig::hit(), {.silenceLimitMs = 2000});
        QCOMPARE(result.message, u"Created Generated"_s);
        QCOMPARE(rig.server.requests(failing).size(), 2);
        const QString fileName = QUrl(failing).fileName();
        QCOMPARE(rig.notices,
                 (QStringList{u"retrying\u2026 %1 (attempt 2/5): HTTP 503"_s.arg(fileName),
                              u"%1 succeeded after 2 attempts"_s.arg(fileName)}));
    }

    // A large file that keeps coming for longer than the host's give-up time and then breaks
    // or stalls ended the whole install as if its host were down: it is asked again, as the
    // retry rule has it, and, refused then, is one failed file; the others are in place.
    void flowingFileThatFailsIsOneFailure_data()
    {
        QTest::addColumn<bool>("stalls"); // else the connection breaks
        QTest::addColumn<ModpackInstall::Timings>("timings");
        QTest::newRow("then breaks") << false
                                     << ModpackInstall::Timings{.silenceLimitMs = 2000,
                                                                .hostGiveUpMs = 1000,
                                                                .quietSpellMs = 800};
        QTest::newRow("then stalls") << true
                                     << ModpackInstall::Timings{.silenceLimitMs = 500,
                                                                .hostGiveUpMs = 1500,
                                                                .quietSpellMs = 300};
    }
    void flowingFileThatFailsIsOneFailure()
    {
        QFETCH(bool, stalls);
        QFETCH(ModpackInstall::Timings, timings);
        PackRig rig;
        const QByteArray big(16000, 'g'), small = "small";
        // About two seconds in all.
        rig.server.script(u"/pack-hosts/github.com/big.jar"_s,
                          {FakeReply::trickledThenCut(big, stalls), FakeReply::withStatus(404)});
        const QJsonArray files{
            PackArchive::fileEntry(
                u"mods/big.jar"_s,
                {rig.server.url(u"/pack-hosts/github.com/big.jar"_s).toString()},
                PackRig::sha1Of(big)),
            PackArchive::fileEntry(u"mods/small.jar"_s,
                                   {rig.packHost(u"github.com"_s, u"small.jar"_s, small)},
                                   PackRig::sha1Of(small)),
        };
        QElapsedTimer clock;
        clock.start();
        const PackRig::Result result = rig.install(
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build()),
            PackRig::hit(), timings);
        QVERIFY(clock.elapsed() > timings.hostGiveUpMs);
        QVERIFY2(result.created, qPrintable(result.message));
        QVERIFY2(result.message.startsWith(
                     u"Created Generated (1 file failed to download) mods/big.jar: HTTP 404."_s),
                 qPrintable(result.message));
        QCOMPARE(rig.server.requests(u"/pack-hosts/github.com/big.jar"_s).size(), 2);
        QCOMPARE(InstanceFixtures::filesBelow(result.instance.gameDir).join(u','),
                 u"mods/small.jar"_s);
    }

    // Catches a pack file whose host delivered until its connection broke held to the moment
    // the host would count as down: a large file that came for longer than the host's give-up
    // time and broke near its end twice ended the whole install. It keeps its attempts, every
    // one counted, and the third lands.
    void fileBrokenLateKeepsItsAttempts()
    {
        PackRig rig;
        const QByteArray big(24400, 'g');
        const QString path = u"/pack-hosts/github.com/big.jar"_s;
        // About three seconds of steady data, then the connection breaks.
        const FakeReply brokenLate = FakeReply::pacedThenCut(big, 400, 50, 24000, false);
        rig.server.script(path, {brokenLate, brokenLate, FakeReply::ok(big)});
        const QJsonArray files{PackArchive::fileEntry(
            u"mods/big.jar"_s, {rig.server.url(path).toString()}, PackRig::sha1Of(big))};
        const PackRig::Result result = rig.install(
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build()),
            PackRig::hit(), {.silenceLimitMs = 1200, .hostGiveUpMs = 2400, .quietSpellMs = 800});
        QCOMPARE(result.message, u"Created Generated"_s);
        QCOMPARE(rig.server.requests(path).size(), 3);
        QCOMPARE(rig.notices.filter(u"(attempt "_s),
                 (QStringList{u"retrying\u2026 big.jar (attempt 2/5): Connection closed"_s,
                              u"retrying\u2026 big.jar (attempt 3/5): Connection closed"_s}));
    }

    // Catches each pack file judged alone against the rate floor: the files fetched at once
    // divide a slow link, and over 3 KiB/s in all each got 768 bytes a second, under the floor,
    // so every one was cut and fetched again from its first byte and the pack was not made.
    // What the launcher moves in all is judged: each file lands at its first request.
    void slowLinkSharedByThePacksFiles()
    {
        PackRig rig;
        SharedLink link(3 * 1024);
        rig.server.shareLink(&link);
        QJsonArray files;
        QStringList placed;
        for (int i = 0; i < ModpackInstall::parallelFiles; ++i) {
            const QString name = u"f%1.jar"_s.arg(i);
            const QByteArray jar(5000, char('a' + i));
            files.append(PackArchive::fileEntry(u"mods/"_s + name,
                                                {rig.packHost(u"github.com"_s, name, jar)},
                                                PackRig::sha1Of(jar)));
            placed.append(u"mods/"_s + name);
        }
        const ShortRateFloorWindow window(1500);
        const PackRig::Result result = rig.install(
            rig.packVersion(PackArchive().index(PackArchive::fabricIndex(files)).build()));
        QCOMPARE(result.message, u"Created Generated"_s);
        QCOMPARE(rig.packHostRequests(), qsizetype(ModpackInstall::parallelFiles));
        QStringList landed = InstanceFixtures::filesBelow(result.instance.gameDir);
        landed.sort();
        QCOMPARE(landed, placed);
    }

    // An install cut short (the object destroyed, as at a quit or a killed process) lists no
    // half instance, and the next start leaves no ".part" behind.
    void cutShortInstallLeavesNothing()
    {
        PackRig rig;
        const QByteArray fast = "arrives", slow(5000, 's');
        rig.server.serve(u"/pack-hosts/github.com/slow.jar"_s, FakeReply::ok(slow).stalledAt(10));
        const QJsonArray files{
            PackArchive::fileEntry(u"mods/fast.jar"_s,
                                   {rig.packHost(u"github.com"_s, u"fast.jar"_s, fast)},
                                   PackRig::sha1Of(fast)),
            PackArchive::fileEntry(
                u"mods/slow.jar"_s,
                {rig.server.url(u"/pack-hosts/github.com/slow.jar"_s).toString()},
                PackRig::sha1Of(slow)),
        };
        const QByteArray pack = PackArchive()
                                    .index(PackArchive::fabricIndex(files))
                                    .add(u"overrides/options.txt"_s, "o")
                                    .build();
        const qsizetype before = Instances::list().size();
        std::unique_ptr<ModpackInstall> install = rig.makeInstall();
        rig.start(*install, rig.packVersion(pack), PackRig::hit());
        QTRY_COMPARE(rig.partFiles().size(), 1);
        QTRY_VERIFY(InstanceFixtures::filesBelow(Instances::instancesDir())
                        .filter(u"mods/fast.jar"_s)
                        .size()
                    == 1);
        QCOMPARE(Instances::list().size(), before);
        install.reset();
        QCOMPARE(Instances::list().size(), before);
        QVERIFY(!rig.result);
        PackWorkFolder::removeLeftovers(Instances::instancesDir());
        QCOMPARE(InstanceFixtures::filesBelow(Instances::instancesDir()), QStringList());
    }

    // The size a pack declares is the most its download may hold, for the pack and each file.
    void declaredSizeIsTheCap_data()
    {
        QTest::addColumn<bool>("packTooLarge");
        QTest::newRow("the pack") << true;
        QTest::newRow("a pack file") << false;
    }
    void declaredSizeIsTheCap()
    {
        QFETCH(bool, packTooLarge);
        PackRig rig;
        const QByteArray jar(4000, 'j');
        QJsonObject entry = PackArchive::fileEntry(
            u"mods/big.jar"_s, {rig.packHost(u"github.com"_s, u"big.jar"_s, jar)},
            PackRig::sha1Of(jar));
        entry.insert(u"fileSize"_s, packTooLarge ? jar.size() : jar.size() - 1);
        QJsonObject version = rig.packVersion(
            PackArchive().index(PackArchive::fabricIndex(QJsonArray{entry})).build());
        qint64 cap = jar.size() - 1;
        if (packTooLarge) {
            QJsonObject file = version.value("files"_L1).toArray().first().toObject();
            cap = file.value("size"_L1).toInteger() - 1;
            file.insert(u"size"_s, cap);
            version.insert(u"files"_s, QJsonArray{file});
        }
        // The door's words, with the declared size.
        const QString tooLarge = u"too large (over %1 bytes)"_s.arg(cap);
        const PackRig::Result result = rig.install(version);
        if (packTooLarge) {
            QVERIFY(!result.created);
            QCOMPARE(result.message, u"Download of Generated failed: %1."_s.arg(tooLarge));
        } else {
            QVERIFY(result.created);
            QCOMPARE(result.message, u"Created Generated (1 file failed to download) "
                                     u"mods/big.jar: %1."_s.arg(tooLarge));
            QCOMPARE(InstanceFixtures::filesBelow(result.instance.gameDir), QStringList());
        }
        QCOMPARE(rig.partFiles(), QStringList());
    }
};

QTEST_GUILESS_MAIN(ModpackInstallTest)
#include "tst_modpackinstall.moc"
