#include "InstanceFixtures.h"
#include "ModrinthRig.h"
#include "PackArchive.h"
#include "content/ModpackInstall.h"
#include "content/PackOverrides.h"
#include "content/PackWorkFolder.h"
#include "core/Instances.h"
#include "core/Paths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

struct PackRig : ModrinthRig {
    QStringList progress;
    QList<std::pair<QString, QString>> icons;
    struct Result {
        bool created = false;
        QString message;
        Instances::Info instance;
    };
    std::optional<Result> result;

    PackRig() { Paths::setDataDir(environment.dataDir()); }

    static QJsonObject hit(const QString &title = u"Generated"_s)
    {
        return {{u"_type"_s, u"modpack"_s},
                {u"project_id"_s, u"PACK1"_s},
                {u"slug"_s, u"generated-pack"_s},
                {u"title"_s, title},
                {u"icon_url"_s, u"http://127.0.0.1:1/icon.png"_s}};
    }

    QJsonObject packVersion(const QByteArray &pack, const QString &fileName = u"pack.mrpack"_s)
    {
        return modrinth.addModpackVersion(u"PACK1"_s, u"v1"_s, fileName, pack);
    }

    QString packHost(const QString &host, const QString &path, const QByteArray &bytes)
    {
        return modrinth.servePackHostFile(host, path, bytes);
    }

    Result install(const QJsonObject &version, const QJsonObject &withHit = hit())
    {
        ModpackInstall install(&network,
                               {.progress = [this](const QString &line, int, int) {
                                    progress.append(line);
                                },
                                .saveIcon = [this](const QString &url, const QString &path) {
                                    icons.append({url, path});
                                }});
        result.reset();
        install.start(withHit, version, [this](bool created, const QString &message,
                                               const Instances::Info &instance) {
            result = Result{created, message, instance};
        });
        if (!QTest::qWaitFor([this] { return result.has_value(); }, 30000))
            qFatal("the pack install never ended");
        return *result;
    }

    QStringList workFolders() const
    {
        return QDir(Instances::instancesDir()).entryList({u".mrpack-*"_s},
                                                         QDir::Dirs | QDir::Hidden);
    }
};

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
        QCOMPARE(result.message, u"Created Generated (3 files failed to download)"_s);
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
                 (QStringList{u".hidden"_s, u"config/x.txt"_s, u"mods/a.jar"_s, u"mods/b.jar"_s,
                              u"options.txt"_s}));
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
                                    << u"Generated"_s << u"Download of Generated failed."_s;
        QTest::newRow("no index") << u"pack.mrpack"_s << true
                                  << PackArchive().add(u"overrides/a"_s, "a").build() << QString()
                                  << u"Generated"_s
                                  << u"Generated has no modrinth.index.json."_s;
        QTest::newRow("quilt too") << u"pack.mrpack"_s << true
                                   << PackArchive().index(quilt).build() << QString()
                                   << u"Generated"_s
                                   << u"Generated isn't a Fabric pack, so Halvoran can't run it "
                                      u"yet."_s;
        QTest::newRow("no title") << u"pack.mrpack"_s << true << good << QString() << QString()
                                  << u"Give the instance a name."_s;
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
    // launcher's own files and an entry too large to hold are all left alone (the last counts).
    void hostilePack()
    {
        PackRig rig;
        const QString outside = rig.environment.writeFile(u"outside.txt"_s, "mine");
        const QByteArray pack =
            PackArchive()
                .index(PackArchive::fabricIndex())
                .add(u"overrides/../../../../outside.txt"_s, "overwritten")
                .add(u"overrides/config/halvoran-wallet.json"_s, "{\"token\":\"stolen\"}")
                .add(u"client-overrides/.halvoran-managed/mods/x.jar"_s, "planted")
                .add(u"overrides/C:/x.txt"_s, "drive")
                .add(u"overrides/huge.bin"_s, QByteArray(17 * 1024 * 1024, '\0'))
                .add(u"overrides/kept.txt"_s, "kept")
                .build();
        const QStringList before = InstanceFixtures::filesBelow(rig.environment.root());
        const PackRig::Result result = rig.install(rig.packVersion(pack));
        QVERIFY(result.created);
        QCOMPARE(result.message, u"Created Generated (1 file failed to download)"_s);
        QCOMPARE(InstanceFixtures::fileContent(outside), QByteArray("mine"));
        QCOMPARE(InstanceFixtures::filesBelow(result.instance.gameDir), QStringList{u"kept.txt"_s});
        const QString instanceFolder =
            QDir(rig.environment.root()).relativeFilePath(result.instance.folder) + u'/';
        for (const QString &file : InstanceFixtures::filesBelow(rig.environment.root()))
            QVERIFY2(before.contains(file) || file.startsWith(instanceFolder), qPrintable(file));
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
};

QTEST_GUILESS_MAIN(ModpackInstallTest)
#include "tst_modpackinstall.moc"
