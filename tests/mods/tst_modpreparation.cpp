#include "FileSizeLimit.h"
#include "InstanceFixtures.h"
#include "ModJar.h"
#include "ModWorld.h"
#include "PlacedRecords.h"
#include "core/JsonFile.h"
#include "mods/ModPreparation.h"
#include "mods/PlacedModsRecord.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

QByteArray jar(const QString &id, const QString &version, quint32 salt = 0,
               const QJsonObject &extra = {})
{
    return modJar(modJson(id, version, extra), 64, salt);
}

// The client mod declares itself incompatible with what the real Sodium metadata breaks.
QByteArray clientJar(const QString &version = u"1.0"_s)
{
    const QJsonObject sodium =
        QJsonDocument::fromJson(realModJson(u"sodium"_s, u"0.6.13"_s)).object();
    return jar(u"halvoran"_s, version, 0, {{u"breaks"_s, sodium.value("breaks"_L1)}});
}

ModsManifest::Mod clientMod(const ModWorld &world)
{
    ModsManifest::Mod mod = world.setMod(u"halvoran"_s, u"halvoran-client-1.0.jar"_s, clientJar());
    mod.role = u"client"_s;
    mod.patterns = {u"halvoran-client-*.jar"_s, u"halvoran-*.jar"_s};
    mod.forceExact = true;
    mod.managed = true;
    return mod;
}

// The client mod of the set's next release.
ModsManifest::Mod newerClientMod(const ModWorld &world)
{
    ModsManifest::Mod mod = clientMod(world);
    const ModsManifest::Mod newer =
        world.setMod(u"halvoran"_s, u"halvoran-client-1.1.jar"_s, clientJar(u"1.1"_s));
    mod.file = newer.file;
    mod.sha256 = newer.sha256;
    mod.size = newer.size;
    return mod;
}

ModsManifest::Mod fabricApiMod(const ModWorld &world)
{
    ModsManifest::Mod mod = world.setMod(u"fabric-api"_s, u"fabric-api-0.141.6+1.21.11.jar"_s,
                                         jar(u"fabric-api"_s, u"0.141.6+1.21.11"_s));
    mod.minVersion = u"0.141.6"_s; // no patterns: "fabric-*.jar" is derived from the file
    return mod;
}

QByteArray sodiumJar()
{
    return jar(u"sodium"_s, u"0.6.13"_s);
}

ModsManifest::Mod sodiumMod(const ModWorld &world)
{
    ModsManifest::Mod mod = world.setMod(u"sodium"_s, u"sodium-0.6.13.jar"_s, sodiumJar());
    mod.patterns = {u"sodium-*.jar"_s};
    mod.forceExact = true;
    return mod;
}

ModsManifest setOf(const QList<ModsManifest::Mod> &mods)
{
    ModsManifest set;
    set.mods = mods;
    fillManifestDefaults(set);
    return set;
}

struct Scenario {
    // Fills the folders and returns the set to prepare.
    std::function<ModsManifest(const ModWorld &)> arrange;
    QStringList mods;
    QStringList managed;
    QStringList backup;
    QStringList log;
};

// The files of before whose bytes are nowhere in after.
QStringList lostFiles(const QMap<QString, QByteArray> &before,
                      const QMap<QString, QByteArray> &after)
{
    QSet<QByteArray> kept;
    for (const QByteArray &content : after)
        kept.insert(content);
    QStringList lost;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!kept.contains(it.value()))
            lost.append(it.key());
    }
    return lost;
}

// Fills a world's folders and returns the set to prepare.
using Arrange = std::function<ModsManifest(const ModWorld &)>;

// Fills a world's folders before the set stops applying to it.
using ArrangeWithdrawal = std::function<void(const ModWorld &)>;

// Prepares a world's mods folder for a launch, with the set or without it.
using Play = std::function<ModPrepResult(const ModWorld &)>;

QString recordPath(const ModWorld &world)
{
    return world.path(u"game/.halvoran-placed-mods.json"_s);
}

// The world's files without the preparation's record, which is rewritten as it goes.
QMap<QString, QByteArray> playerFiles(const ModWorld &world)
{
    QMap<QString, QByteArray> files = world.snapshot();
    files.remove(u"game/.halvoran-placed-mods.json"_s);
    return files;
}

// The set's Sodium and Fabric API placed into the mods folder by a preparation.
void placeSodiumAndFabricApi(const ModWorld &world)
{
    QVERIFY(prepareGameMods(world.modsDir(), setOf({sodiumMod(world), fabricApiMod(world)}),
                            world.setModsDir())
                .ok);
}

// A newer set takes the place of the Sodium that placeSodiumAndFabricApi placed.
void replaceSodiumByANewerSetJar(const ModWorld &world)
{
    ModsManifest::Mod newer =
        world.setMod(u"sodium"_s, u"sodium-0.6.14.jar"_s, jar(u"sodium"_s, u"0.6.14"_s));
    newer.patterns = {u"sodium-*.jar"_s};
    newer.forceExact = true;
    QVERIFY(
        prepareGameMods(world.modsDir(), setOf({newer, fabricApiMod(world)}), world.setModsDir())
            .ok);
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QJsonObject claimOf(const QString &file, const QByteArray &bytes)
{
    return {{u"file"_s, file}, {u"sha256"_s, sha256Of(bytes)}};
}

// A jar that names the game version it runs on.
QByteArray jarFor(const QString &id, const QString &version, const QString &minecraft)
{
    return jar(id, version, 0, {{u"depends"_s, QJsonObject{{u"minecraft"_s, minecraft}}}});
}

// The set's Sodium for 1.21.11, and a jar of the set that fits every game.
QByteArray setSodiumJar()
{
    return jarFor(u"sodium"_s, u"0.6.13+mc1.21.11"_s, u"1.21.11"_s);
}

QByteArray anyGameLithiumJar()
{
    return jar(u"lithium"_s, u"0.15.0"_s);
}

// Fabric API of a release the set held for 1.21.4.
QByteArray heldFabricApiJar()
{
    return jarFor(u"fabric-api"_s, u"0.119.2+1.21.4"_s, u"~1.21.4"_s);
}

// The player's Sodium for 1.21.4, which the set for 1.21.11 takes aside.
const QString playersSodium = u"sodium-fabric-0.6.0+mc1.21.4.jar"_s;

void putPlayersSodium(const ModWorld &world)
{
    world.put(world.modsDir(), playersSodium,
              jarFor(u"sodium"_s, u"0.6.0+mc1.21.4"_s, u"1.21.4"_s));
}

// Lithium as the player downloads it and a set holds it: the same file fits many game versions.
const QString lithium = u"lithium-fabric-0.18.1+mc1.21.11.jar"_s;

QByteArray lithiumJar(const QString &version = u"0.18.1+mc1.21.11"_s,
                      const QString &range = u">=1.21.4"_s)
{
    return jarFor(u"lithium"_s, version, range);
}

ModsManifest::Mod lithiumMod(const ModWorld &world, const QString &version, const QString &range,
                             bool forceExact)
{
    ModsManifest::Mod mod = world.setMod(u"lithium"_s, u"lithium-fabric-%1.jar"_s.arg(version),
                                         lithiumJar(version, range));
    mod.forceExact = forceExact;
    mod.minVersion = u"0.18.0"_s;
    return mod;
}

// The set in use as a launch hands it over where it doesn't apply: with the jars of the
// releases held before.
ModsManifest notApplying(const ModsManifest &inUse, const QList<ModsManifest::Mod> &held)
{
    ModsManifest set = inUse;
    set.mods += held;
    return set;
}

// Log lines with the backup folder and the pass's stamp in a fixed form.
QStringList withFixedStamp(const ModWorld &world, QStringList lines)
{
    static const QRegularExpression stamp(u"\\d{8}-\\d{6}"_s);
    for (QString &line : lines)
        line.replace(QDir::toNativeSeparators(world.removedDir()), u"<removed>"_s)
            .replace(stamp, u"<stamp>"_s);
    return lines;
}

// A record in this build's shape that claims claims as copied in.
void writeRecord(const ModWorld &world, const QJsonArray &claims, qsizetype padding = 0)
{
    const QByteArray record =
        QJsonDocument(QJsonObject{{u"formatVersion"_s, 2}, {u"placed"_s, claims}}).toJson();
    world.put(world.path(u"game"_s), u".halvoran-placed-mods.json"_s,
              record + QByteArray(padding, ' '));
}

QJsonObject readRecord(const ModWorld &world)
{
    return readJsonFile(recordPath(world)).value_or(QJsonObject());
}

void writeWholeRecord(const ModWorld &world, const QJsonObject &record)
{
    world.put(world.path(u"game"_s), u".halvoran-placed-mods.json"_s,
              QJsonDocument(record).toJson());
}

// Lists a jar as taken aside in the world's record, as an edited or half-written record may.
void addAside(const ModWorld &world, const QString &file, const QString &backup)
{
    QJsonObject record = readRecord(world);
    QJsonArray asides = record.value("aside"_L1).toArray();
    asides.append(QJsonObject{{u"file"_s, file}, {u"backup"_s, backup}});
    record.insert(u"aside"_s, asides);
    writeWholeRecord(world, record);
}

// The names of jars whose bytes are neither in the mods folder nor in a backup the record lists
// to come back: a player would have to know where to look for them.
QStringList untoldJars(const ModWorld &world, const QMap<QString, QByteArray> &jars)
{
    const QMap<QString, QByteArray> files = world.snapshot();
    QSet<QByteArray> told;
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        if (file.key().startsWith("game/mods/"_L1))
            told.insert(file.value());
    }
    for (const PlacedModsRecord::Aside &aside : PlacedModsRecord(world.modsDir()).asides())
        told.insert(files.value(u"game/.halvoran-removed-mods/"_s + aside.backup));
    QStringList untold;
    for (auto jar = jars.cbegin(); jar != jars.cend(); ++jar) {
        if (!told.contains(jar.value()))
            untold.append(jar.key());
    }
    return untold;
}

} // namespace

Q_DECLARE_METATYPE(Scenario)
Q_DECLARE_METATYPE(Arrange)
Q_DECLARE_METATYPE(ArrangeWithdrawal)
Q_DECLARE_METATYPE(Play)

class TestModPreparation : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the exact folders and log after one pass. Every row also checks that no jar's
    // bytes are lost and that a second pass changes nothing.
    void scenario_data()
    {
        QTest::addColumn<Scenario>("scenario");
        const QString client = u"Installed halvoran-client-1.0.jar"_s;

        QTest::newRow("set into an empty instance")
            << Scenario{[](const ModWorld &world) {
                            // Fits the derived pattern "fabric-*.jar" but names another mod: left
                            // alone.
                            world.put(world.modsDir(), u"fabric-extras-1.0.jar"_s,
                                      jar(u"fabric-extras"_s, u"1.0"_s));
                            return setOf({clientMod(world), fabricApiMod(world), sodiumMod(world)});
                        },
                        {u"fabric-api-0.141.6+1.21.11.jar"_s, u"fabric-extras-1.0.jar"_s,
                         u"sodium-0.6.13.jar"_s},
                        {u"halvoran-client-1.0.jar"_s},
                        {},
                        {client, u"Installed fabric-api-0.141.6+1.21.11.jar"_s,
                         u"Installed sodium-0.6.13.jar"_s}};

        QTest::newRow("newer player copy of a dependency kept") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"fabric-api-0.142.0+1.21.11.jar"_s,
                          jar(u"fabric-api"_s, u"0.142.0+1.21.11"_s));
                world.put(world.modsDir(), u"fabric-api-0.100.0.jar"_s,
                          jar(u"fabric-api"_s, u"0.100.0"_s));
                return setOf({clientMod(world), fabricApiMod(world)});
            },
            {u"fabric-api-0.142.0+1.21.11.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/fabric-api-0.100.0.jar"_s},
            {client,
             u"Keeping existing fabric-api-0.142.0+1.21.11.jar for fabric-api (meets 0.141.6)."_s,
             u"Removing other fabric-api jar: fabric-api-0.100.0.jar"_s}};

        QTest::newRow("differing disabled twin of the kept jar") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"fabric-api-0.142.0.jar"_s,
                          jar(u"fabric-api"_s, u"0.142.0"_s));
                world.put(world.modsDir(), u"fabric-api-0.142.0.jar.disabled"_s,
                          jar(u"fabric-api"_s, u"0.141.0"_s));
                return setOf({clientMod(world), fabricApiMod(world)});
            },
            {u"fabric-api-0.142.0.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/fabric-api-0.142.0.jar.disabled"_s},
            {client, u"Keeping existing fabric-api-0.142.0.jar for fabric-api (meets 0.141.6)."_s,
             u"Removing other fabric-api jar: fabric-api-0.142.0.jar.disabled"_s}};

        QTest::newRow("disabled copies re-enabled") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"fabric-api-0.142.0.jar.disabled"_s,
                          jar(u"fabric-api"_s, u"0.142.0"_s));
                world.put(world.modsDir(), u"sodium-0.6.13.jar.disabled"_s, sodiumJar());
                return setOf({clientMod(world), fabricApiMod(world), sodiumMod(world)});
            },
            {u"fabric-api-0.142.0.jar"_s, u"sodium-0.6.13.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {},
            {client, u"Re-enabled fabric-api-0.142.0.jar.disabled as fabric-api-0.142.0.jar"_s,
             u"Keeping existing fabric-api-0.142.0.jar for fabric-api (meets 0.141.6)."_s,
             u"Re-enabled sodium-0.6.13.jar"_s, u"sodium-0.6.13.jar is already present."_s}};

        QTest::newRow("old client moved") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"halvoranclient-2.0.jar"_s,
                          jar(u"HalvoranClient"_s, u"2.0"_s));
                return setOf({clientMod(world)});
            },
            {},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/halvoranclient-2.0.jar"_s},
            {client,
             u"Moved halvoranclient-2.0.jar out of mods: old Halvoran Client 2.0 (halvoranclient)"_s}};

        QTest::newRow("jars the client breaks and retired ids moved") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"iris-1.8.0.jar"_s, jar(u"iris"_s, u"1.8.0"_s));
                world.put(world.modsDir(), u"minimap-2.0.jar"_s, jar(u"minimap"_s, u"2.0"_s));
                world.put(world.modsDir(), u"optifabric-1.0.jar"_s, jar(u"optifabric"_s, u"1.0"_s));
                world.put(world.modsDir(), u"retired-1.0.jar"_s, jar(u"retired-mod"_s, u"1.0"_s));
                world.put(
                    world.modsDir(), u"zz-bundle.jar"_s,
                    jar(u"bundle"_s, u"3.0"_s, 0, {{u"provides"_s, QJsonArray{u"OptiFabric"_s}}}));
                ModsManifest set = setOf({clientMod(world), sodiumMod(world)});
                set.removeIds = {u"Retired-Mod"_s, u"sodium"_s}; // a set mod is never retired
                return set;
            },
            {u"minimap-2.0.jar"_s, u"sodium-0.6.13.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/iris-1.8.0.jar"_s, u"<stamp>/optifabric-1.0.jar"_s,
             u"<stamp>/retired-1.0.jar"_s, u"<stamp>/zz-bundle.jar"_s},
            {client, u"Installed sodium-0.6.13.jar"_s,
             u"Moved iris-1.8.0.jar out of mods: iris 1.8.0, which Halvoran Client can't run with"_s,
             u"Moved optifabric-1.0.jar out of mods: optifabric 1.0, which Halvoran Client can't "
             u"run with"_s,
             u"Moved retired-1.0.jar out of mods: retired-mod 1.0, which Halvoran Client can't run "
             u"with"_s,
             u"Moved zz-bundle.jar out of mods: optifabric 3.0, which Halvoran Client can't run "
             u"with"_s}};

        QTest::newRow("jar for another game version moved") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"sodium-0.6.13+mc1.21.3.jar"_s,
                          modJar(realModJson(u"sodium"_s, u"0.6.13+mc1.21.3"_s)));
                // Only enabled jars at the top are loaded, so only those are checked.
                const QByteArray lithium = modJar(realModJson(u"lithium"_s, u"0.15.0"_s));
                world.put(world.modsDir(), u"old/lithium-0.15.0.jar"_s, lithium);
                world.put(world.modsDir(), u"lithium-0.15.0.jar.disabled"_s, lithium);
                world.put(world.modsDir(), u"fabric-api-0.42.0.jar"_s,
                          modJar(realModJson(u"fabric-api-root"_s, u"0.42.0"_s)));
                return setOf({clientMod(world)});
            },
            {u"fabric-api-0.42.0.jar"_s, u"lithium-0.15.0.jar.disabled"_s,
             u"old/lithium-0.15.0.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/sodium-0.6.13+mc1.21.3.jar"_s},
            {client, u"Moved sodium-0.6.13+mc1.21.3.jar out of mods: sodium 0.6.13+mc1.21.3 is for "
                     u"Minecraft 1.21.2 or 1.21.3, not 1.21.11"_s}};

        // The placement passes over a copy the clean-up would take out, so the game starts
        // with the set's jar in the same pass.
        QTest::newRow("newer player copy for another game version replaced") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"fabric-api-0.142.0+1.20.1.jar"_s,
                          jar(u"fabric-api"_s, u"0.142.0+1.20.1"_s, 0,
                              {{u"depends"_s, QJsonObject{{u"minecraft"_s, u"1.20.1"_s}}}}));
                return setOf({clientMod(world), fabricApiMod(world)});
            },
            {u"fabric-api-0.141.6+1.21.11.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/fabric-api-0.142.0+1.20.1.jar"_s},
            {client, u"Installed fabric-api-0.141.6+1.21.11.jar"_s,
             u"Removing other fabric-api jar: fabric-api-0.142.0+1.20.1.jar"_s}};

        // A set jar is not taken out for its game version, or every launch would put it back
        // and move it out again.
        QTest::newRow("set jar naming another game version stays")
            << Scenario{[](const ModWorld &world) {
                            ModsManifest::Mod sodium = world.setMod(
                                u"sodium"_s, u"sodium-0.6.13.jar"_s,
                                jar(u"sodium"_s, u"0.6.13"_s, 0,
                                    {{u"depends"_s, QJsonObject{{u"minecraft"_s, u"1.21.3"_s}}}}));
                            sodium.forceExact = true;
                            return setOf({clientMod(world), sodium});
                        },
                        {u"sodium-0.6.13.jar"_s},
                        {u"halvoran-client-1.0.jar"_s},
                        {},
                        {client, u"Installed sodium-0.6.13.jar"_s}};

        QTest::newRow("duplicates moved") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, sodiumJar());
                world.put(world.modsDir(), u"sodium-0.6.0.jar"_s, "no zip, no metadata");
                world.put(world.modsDir(), u"old/sodium-0.5.8.jar"_s, jar(u"sodium"_s, u"0.5.8"_s));
                return setOf({clientMod(world), sodiumMod(world)});
            },
            {u"sodium-0.6.13.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/old/sodium-0.5.8.jar"_s, u"<stamp>/sodium-0.6.0.jar"_s},
            {client, u"sodium-0.6.13.jar is already present."_s,
             u"Removing other sodium jar: sodium-0.6.0.jar"_s,
             u"Moved old/sodium-0.5.8.jar out of mods: extra sodium 0.5.8 (keeping "
             u"sodium-0.6.13.jar)"_s}};

        QTest::newRow("copies of the managed client") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"halvoran-client-0.9.jar"_s, clientJar(u"0.9"_s));
                world.put(world.modsDir(), u"halvoran-client-1.0.jar"_s, clientJar());
                world.put(world.modsDir(), u"sub/halvoran-client-1.0.jar.disabled"_s, clientJar());
                return setOf({clientMod(world)});
            },
            {},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/halvoran-client-0.9.jar"_s},
            {client,
             u"Removed halvoran-client-1.0.jar from mods/ (the launcher loads halvoran itself)"_s,
             u"Removed sub/halvoran-client-1.0.jar.disabled from mods/ (the launcher loads "
             u"halvoran itself)"_s,
             u"Moved halvoran-client-0.9.jar out of mods: halvoran 0.9 is managed by the launcher "
             u"(using 1.0)"_s}};

        QTest::newRow("newer managed copy adopted") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"halvoran-client-1.1.jar"_s, clientJar(u"1.1"_s));
                ModsManifest::Mod client = clientMod(world);
                client.forceExact = false;
                client.minVersion = u"1.0"_s;
                return setOf({client});
            },
            {},
            {u"halvoran-client-1.1.jar"_s},
            {u"<stamp>/.halvoran-managed/halvoran-client-1.0.jar"_s},
            {client, u"Using the newer halvoran 1.1 from mods/ (was 1.0)"_s}};

        QTest::newRow("newer managed copy for another game version not adopted") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"halvoran-client-1.1.jar"_s,
                          jar(u"halvoran"_s, u"1.1"_s, 0,
                              {{u"depends"_s, QJsonObject{{u"minecraft"_s, u"1.20.1"_s}}}}));
                ModsManifest::Mod client = clientMod(world);
                client.forceExact = false;
                return setOf({client});
            },
            {},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/halvoran-client-1.1.jar"_s},
            {client, u"Moved halvoran-client-1.1.jar out of mods: halvoran 1.1 is managed by the "
                     u"launcher (using 1.0)"_s}};

        QTest::newRow("no-longer-managed jars moved back") << Scenario{
            [](const ModWorld &world) {
                world.put(world.managedDir(), u"oldlib-1.0.jar"_s, jar(u"oldlib"_s, u"1.0"_s));
                // Jars of other mods in the names it would come back under.
                world.put(world.modsDir(), u"oldlib-1.0.jar"_s, jar(u"newlib"_s, u"1.0"_s, 1));
                world.put(world.modsDir(), u"2-oldlib-1.0.jar"_s, jar(u"newlib2"_s, u"1.0"_s, 2));
                world.put(world.managedDir(), u"twin.jar"_s, jar(u"twin"_s, u"1.0"_s));
                world.put(world.modsDir(), u"twin.jar"_s, jar(u"twin"_s, u"1.0"_s));
                world.put(world.managedDir(), u"noid.jar"_s, "no metadata");
                world.put(world.managedDir(), u"notes.txt"_s, "text");
                world.put(world.managedDir(), u"._oldlib.jar"_s, jar(u"oldlib"_s, u"1.0"_s, 3));
                return setOf({sodiumMod(world)});
            },
            {u"2-oldlib-1.0.jar"_s, u"3-oldlib-1.0.jar"_s, u"oldlib-1.0.jar"_s,
             u"sodium-0.6.13.jar"_s, u"twin.jar"_s},
            {u"._oldlib.jar"_s, u"noid.jar"_s, u"notes.txt"_s},
            {},
            {u"Moved oldlib 1.0 back into mods/"_s, u"Installed sodium-0.6.13.jar"_s}};

        QTest::newRow("unsafe patterns ignored") << Scenario{
            [](const ModWorld &world) {
                world.put(world.modsDir(), u"notes.jar"_s, "a player's file, no metadata");
                world.put(world.modsDir(), u"lamp.jar"_s, "a player's file, no metadata");
                world.put(world.modsDir(), u"library-1.0.jar"_s, "an old copy, no metadata");
                ModsManifest::Mod library =
                    world.setMod(u"library"_s, u"library-2.0.jar"_s, jar(u"library"_s, u"2.0"_s));
                library.patterns = {u"*"_s,  u"*.jar"_s,   u"lib/*.jar"_s,    u"..\\x-*.jar"_s,
                                    u"l*"_s, u"l?*.jar"_s, u"library-*.jar"_s};
                return setOf({clientMod(world), library});
            },
            {u"lamp.jar"_s, u"library-2.0.jar"_s, u"notes.jar"_s},
            {u"halvoran-client-1.0.jar"_s},
            {u"<stamp>/library-1.0.jar"_s},
            {client, u"Ignoring unsafe file pattern \"*\" of library."_s,
             u"Ignoring unsafe file pattern \"*.jar\" of library."_s,
             u"Ignoring unsafe file pattern \"lib/*.jar\" of library."_s,
             u"Ignoring unsafe file pattern \"..\\x-*.jar\" of library."_s,
             u"Ignoring unsafe file pattern \"l*\" of library."_s,
             u"Ignoring unsafe file pattern \"l?*.jar\" of library."_s,
             u"Installed library-2.0.jar"_s, u"Removing other library jar: library-1.0.jar"_s}};

        // Same size, other bytes: the copy in mods/ is what the game loads.
        const auto alteredCopy = [](bool withDigest) {
            return [withDigest](const ModWorld &world) {
                world.put(world.modsDir(), u"sodium-0.6.13.jar"_s,
                          jar(u"sodium"_s, u"0.6.13"_s, 9));
                ModsManifest::Mod sodium = sodiumMod(world);
                if (!withDigest)
                    sodium.sha256.clear();
                return setOf({clientMod(world), sodium});
            };
        };
        const QStringList replaced{client, u"Backed up sodium-0.6.13.jar before replacing it"_s,
                                   u"Installed sodium-0.6.13.jar"_s};
        QTest::newRow("altered copy of a set jar replaced")
            << Scenario{alteredCopy(true),
                        {u"sodium-0.6.13.jar"_s},
                        {u"halvoran-client-1.0.jar"_s},
                        {u"<stamp>/sodium-0.6.13.jar"_s},
                        replaced};
        QTest::newRow("altered copy of a set jar without digest")
            << Scenario{alteredCopy(false),
                        {u"sodium-0.6.13.jar"_s},
                        {u"halvoran-client-1.0.jar"_s},
                        {u"<stamp>/sodium-0.6.13.jar"_s},
                        replaced};
    }
    void scenario()
    {
        QFETCH(Scenario, scenario);
        ModWorld world;
        const ModsManifest set = scenario.arrange(world);
        const QMap<QString, QByteArray> before = world.snapshot();

        const ModPrepResult result = prepareGameMods(world.modsDir(), set, world.setModsDir());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(result.log, scenario.log);
        QCOMPARE(ModWorld::listing(world.modsDir()), scenario.mods);
        QCOMPARE(ModWorld::listing(world.managedDir()), scenario.managed);
        QCOMPARE(world.backupListing(), scenario.backup);
        QCOMPARE(lostFiles(before, world.snapshot()), QStringList());

        const QMap<QString, QByteArray> prepared = world.snapshot();
        const ModPrepResult again = prepareGameMods(world.modsDir(), set, world.setModsDir());
        QVERIFY2(again.ok, qPrintable(again.error));
        QVERIFY(world.snapshot() == prepared);
        for (const QString &line : again.log)
            QVERIFY2(!line.startsWith("Moved"_L1) && !line.startsWith("Installed"_L1)
                         && !line.startsWith("Removing"_L1),
                     qPrintable(line));
    }

    // After adoption the class path names the player's newer jar.
    void adoptedJarIsOnTheClassPath()
    {
        ModWorld world;
        world.put(world.modsDir(), u"halvoran-client-1.1.jar"_s, clientJar(u"1.1"_s));
        ModsManifest::Mod client = clientMod(world);
        client.forceExact = false;
        QVERIFY(prepareGameMods(world.modsDir(), setOf({client}), world.setModsDir()).ok);
        QCOMPARE(managedModJars(world.modsDir()),
                 QStringList{world.managedDir() + u"/halvoran-client-1.1.jar"_s});
    }

    void setWithoutManagedModsCreatesNoManagedFolder()
    {
        ModWorld world;
        QVERIFY(prepareGameMods(world.modsDir(), setOf({sodiumMod(world)}), world.setModsDir()).ok);
        QVERIFY(!QFileInfo::exists(world.managedDir()));
        QVERIFY(managedModJars(world.modsDir()).isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("mods folder below a file") << u"Couldn't create folder <mods>"_s;
        QTest::newRow("set's jar folder missing")
            << u"Bundled Halvoran mods folder is missing: <set>"_s;
        QTest::newRow("required jar missing")
            << u"Bundled sodium is missing (sodium-0.6.13.jar)."_s;
    }
    void failures()
    {
        QFETCH(QString, failure);
        ModWorld world;
        ModsManifest set = setOf({clientMod(world), sodiumMod(world), fabricApiMod(world)});
        QString modsDir = world.modsDir();
        if (failure.contains("<mods>"_L1)) {
            world.put(world.path(u"game"_s), u"file"_s, "x");
            modsDir = world.path(u"game/file/mods"_s);
        } else if (failure.contains("<set>"_L1)) {
            QDir(world.setModsDir()).removeRecursively();
        } else {
            QFile::remove(world.setModsDir() + u"/sodium-0.6.13.jar"_s);
        }
        failure.replace(u"<mods>"_s, modsDir).replace(u"<set>"_s, world.setModsDir());

        const ModPrepResult result = prepareGameMods(modsDir, set, world.setModsDir());
        QVERIFY(!result.ok);
        QCOMPARE(result.error, failure);
        QCOMPARE(result.log.last(), failure);
        // A failed placement stops everything after it: Fabric API was never placed.
        QVERIFY(!QFileInfo::exists(world.modsDir() + u"/fabric-api-0.141.6+1.21.11.jar"_s));
    }

    // Catches a full disk that stops the preparation without saying why, or that loses a jar.
    void fullDiskKeepsTheJarsAndSaysWhy_data()
    {
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<QString>("failure");  // "<reason>" stands for the system's
        QTest::addColumn<QStringList>("mods"); // the mods folder afterwards
        QTest::addColumn<QStringList>("backup");
        const Arrange emptyInstance = [](const ModWorld &world) {
            return setOf({clientMod(world), sodiumMod(world)});
        };
        const Arrange olderJar = [](const ModWorld &world) {
            world.put(world.modsDir(), u"sodium-0.6.11.jar"_s, jar(u"sodium"_s, u"0.6.11"_s));
            return setOf({sodiumMod(world)});
        };
        const Arrange jarOfTheSameName = [](const ModWorld &world) {
            world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, jar(u"sodium"_s, u"0.6.13"_s, 1));
            return setOf({sodiumMod(world)});
        };
        QTest::newRow("into an empty instance")
            << emptyInstance << u"Couldn't install halvoran-client-1.0.jar (<reason>)"_s
            << QStringList() << QStringList();
        QTest::newRow("beside the player's older jar")
            << olderJar << u"Couldn't install sodium-0.6.13.jar (<reason>)"_s
            << QStringList{u"sodium-0.6.11.jar"_s} << QStringList();
        // The record that would bring the player's jar back can't be written: it stays.
        QTest::newRow("over the player's jar of the same name")
            << jarOfTheSameName
            << u"Couldn't replace <mods>/sodium-0.6.13.jar: couldn't write <record> to put it "
               u"back later: <reason>"_s
            << QStringList{u"sodium-0.6.13.jar"_s} << QStringList();
    }
    void fullDiskKeepsTheJarsAndSaysWhy()
    {
        QFETCH(Arrange, arrange);
        QFETCH(QString, failure);
        ModWorld world;
        const ModsManifest set = arrange(world);
        const QMap<QString, QByteArray> before = world.snapshot();

        const std::optional<QByteArray> report = runWithFileSizeLimit(0, [&world, &set] {
            const ModPrepResult result = prepareGameMods(world.modsDir(), set, world.setModsDir());
            return result.ok ? QByteArray("prepared") : result.error.toUtf8();
        });
        QVERIFY(report);
        // The child's files may not grow, which the system refuses as it refuses a full disk;
        // the copy words the system's reason in its own way.
        failure.replace(u"<mods>"_s, QDir::toNativeSeparators(world.modsDir()))
            .replace(u"<record>"_s, QDir::toNativeSeparators(recordPath(world)));
        const QString error = QString::fromUtf8(*report);
        const qsizetype reason = failure.indexOf(u"<reason>"_s);
        QVERIFY2(error.startsWith(failure.left(reason))
                     && error.endsWith(qt_error_string(EFBIG) + failure.mid(reason + 8)),
                 qPrintable(error));
        QTEST(ModWorld::listing(world.modsDir()), "mods");
        QTEST(world.backupListing(), "backup");
        QCOMPARE(lostFiles(before, world.snapshot()), QStringList());
    }

    void optionalJarMissing()
    {
        ModWorld world;
        ModsManifest::Mod sodium = sodiumMod(world);
        sodium.required = false;
        QFile::remove(world.setModsDir() + u"/sodium-0.6.13.jar"_s);
        const ModPrepResult result = prepareGameMods(
            world.modsDir(), setOf({sodium, fabricApiMod(world)}), world.setModsDir());
        QVERIFY(result.ok);
        QCOMPARE(result.log,
                 (QStringList{u"Optional bundled sodium (sodium-0.6.13.jar) is missing; skipped."_s,
                              u"Installed fabric-api-0.141.6+1.21.11.jar"_s}));
    }

    // Catches a jar deleted when it cannot be kept: it stays, the pass fails and stops there.
    void jarThatCannotBeMovedOut()
    {
        ModWorld world;
        world.put(world.modsDir(), u"a-optifabric.jar"_s, jar(u"optifabric"_s, u"1.0"_s));
        world.put(world.modsDir(), u"b-iris.jar"_s, jar(u"iris"_s, u"1.0"_s));
        world.put(world.path(u"game"_s), u".halvoran-removed-mods"_s, "a file in the way");
        const ModPrepResult result =
            prepareGameMods(world.modsDir(), setOf({clientMod(world)}), world.setModsDir());
        QVERIFY(!result.ok);
        QCOMPARE(withFixedStamp(world, {result.error}),
                 QStringList{u"Couldn't remove a-optifabric.jar (optifabric 1.0, which Halvoran "
                             u"Client can't run with): couldn't move it into <removed>/<stamp>: "_s
                             + qt_error_string(ENOTDIR)});
        QCOMPARE(ModWorld::listing(world.modsDir()),
                 (QStringList{u"a-optifabric.jar"_s, u"b-iris.jar"_s}));
    }

    // Catches an adoption that ignores a failed move and leaves two managed jars of one mod:
    // when the old managed jar cannot be backed up, the newer copy is not adopted.
    void adoptionThatCannotBackUpTheManagedJar()
    {
        ModWorld world;
        world.put(world.modsDir(), u"halvoran-client-1.1.jar"_s, clientJar(u"1.1"_s));
        world.put(world.path(u"game"_s), u".halvoran-removed-mods"_s, "a file in the way");
        ModsManifest::Mod client = clientMod(world);
        client.forceExact = false;
        const QMap<QString, QByteArray> before = world.snapshot();

        const ModPrepResult result =
            prepareGameMods(world.modsDir(), setOf({client}), world.setModsDir());
        QVERIFY(!result.ok);
        QCOMPARE(withFixedStamp(world, {result.error}),
                 QStringList{u"Couldn't remove halvoran-client-1.1.jar (halvoran 1.1 is managed "
                             u"by the launcher (using 1.0)): couldn't move it into "
                             u"<removed>/<stamp>: "_s
                             + qt_error_string(ENOTDIR)});
        QCOMPARE(ModWorld::listing(world.managedDir()), QStringList{u"halvoran-client-1.0.jar"_s});
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{u"halvoran-client-1.1.jar"_s});
        QCOMPARE(lostFiles(before, world.snapshot()), QStringList());
    }

    // Catches a clean-up that reads a relative mods folder against itself and finds no jar.
    void relativeModsFolder()
    {
        ModWorld world;
        world.put(world.modsDir(), u"optifabric-1.0.jar"_s, jar(u"optifabric"_s, u"1.0"_s));
        const ModsManifest set = setOf({clientMod(world)});
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(world.path(u"game"_s)));
        const ModPrepResult result = prepareGameMods(u"mods"_s, set, world.setModsDir());
        QVERIFY(QDir::setCurrent(previous));

        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList());
        QCOMPARE(ModWorld::listing(world.managedDir()), QStringList{u"halvoran-client-1.0.jar"_s});
        QCOMPARE(world.backupListing(), QStringList{u"<stamp>/optifabric-1.0.jar"_s});
    }

    void withdrawal_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange");
        QTest::addColumn<QStringList>("mods"); // the mods folder afterwards
        QTest::addColumn<QStringList>("backup");
        const QString sodium = u"sodium-0.6.13.jar"_s;
        const QString fabricApi = u"fabric-api-0.141.6+1.21.11.jar"_s;
        const QStringList bothPlaced{u"<stamp>/"_s + fabricApi, u"<stamp>/"_s + sodium};

        QTest::newRow("placed jars leave, the player's stay")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   placeSodiumAndFabricApi(world);
                   world.put(world.modsDir(), u"player-mod.jar"_s, jar(u"player"_s, u"1.0"_s));
               })
            << QStringList{u"player-mod.jar"_s} << bothPlaced;
        QTest::newRow("a placed jar the player changed stays")
            << ArrangeWithdrawal([sodium](const ModWorld &world) {
                   placeSodiumAndFabricApi(world);
                   world.put(world.modsDir(), sodium, jar(u"sodium"_s, u"0.6.13"_s, 7));
               })
            << QStringList{sodium} << QStringList{u"<stamp>/"_s + fabricApi};
        QTest::newRow("a placed jar switched off leaves")
            << ArrangeWithdrawal([sodium](const ModWorld &world) {
                   placeSodiumAndFabricApi(world);
                   QVERIFY(QFile::rename(world.modsDir() + u'/' + sodium,
                                         world.modsDir() + u'/' + sodium + u".disabled"_s));
               })
            << QStringList()
            << QStringList{u"<stamp>/"_s + fabricApi, u"<stamp>/"_s + sodium + u".disabled"_s};
        QTest::newRow("the player's jar kept for the set stays")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   world.put(world.modsDir(), u"fabric-api-0.142.0.jar"_s,
                             jar(u"fabric-api"_s, u"0.142.0"_s));
                   placeSodiumAndFabricApi(world);
               })
            << QStringList{u"fabric-api-0.142.0.jar"_s} << QStringList{u"<stamp>/"_s + sodium};
        // Found in place with a set jar's bytes: placed by an earlier build, or the player's own
        // download of the same file. It is the player's once the set stops applying, and stays
        // in a game it fits (any, when the game is not known).
        QTest::newRow("set jars in place before the set, found present")
            << ArrangeWithdrawal([sodium](const ModWorld &world) {
                   world.put(world.modsDir(), sodium, sodiumJar());
                   placeSodiumAndFabricApi(world);
               })
            << QStringList{sodium} << QStringList{u"<stamp>/"_s + fabricApi};
        QTest::newRow("set jars in place before the set, kept as existing") << ArrangeWithdrawal(
            [fabricApi](const ModWorld &world) {
                world.put(world.modsDir(), fabricApi, jar(u"fabric-api"_s, u"0.141.6+1.21.11"_s));
                placeSodiumAndFabricApi(world);
            }) << QStringList{fabricApi} << QStringList{u"<stamp>/"_s + sodium};
        QTest::newRow("set jars in place before the set, switched off")
            << ArrangeWithdrawal([sodium, fabricApi](const ModWorld &world) {
                   world.put(world.modsDir(), sodium + disabledSuffix, sodiumJar());
                   world.put(world.modsDir(), fabricApi + disabledSuffix,
                             jar(u"fabric-api"_s, u"0.141.6+1.21.11"_s));
                   placeSodiumAndFabricApi(world);
               })
            << QStringList{fabricApi, sodium} << QStringList();
        // A newer set jar took the place of the one the set copied in before, and the player
        // moved that one back from the backup folder: it is theirs now.
        QTest::newRow("a replaced set jar the player put back stays")
            << ArrangeWithdrawal([sodium](const ModWorld &world) {
                   placeSodiumAndFabricApi(world);
                   replaceSodiumByANewerSetJar(world);
                   const QStringList backedUp = ModWorld::listing(world.removedDir());
                   QCOMPARE(backedUp.size(), 1);
                   QVERIFY(QFile::rename(world.removedDir() + u'/' + backedUp.first(),
                                         world.modsDir() + u'/' + sodium));
               })
            << QStringList{sodium}
            << QStringList{u"<stamp>/"_s + fabricApi, u"<stamp>/sodium-0.6.14.jar"_s};
        QTest::newRow("no record") << ArrangeWithdrawal([sodium](const ModWorld &world) {
            world.put(world.modsDir(), sodium, sodiumJar());
        }) << QStringList{sodium} << QStringList();
        QTest::newRow("unreadable record") << ArrangeWithdrawal([](const ModWorld &world) {
            placeSodiumAndFabricApi(world);
            world.put(world.path(u"game"_s), u".halvoran-placed-mods.json"_s, "{\"placed\": [");
        }) << QStringList{fabricApi, sodium}
                                           << QStringList();
        QTest::newRow("record past its size limit")
            << ArrangeWithdrawal([sodium](const ModWorld &world) {
                   placeSodiumAndFabricApi(world);
                   writeRecord(world, {claimOf(sodium, sodiumJar())}, 16 * 1024 * 1024);
               })
            << QStringList{fabricApi, sodium} << QStringList();
        // The record lies where packs and players write: it may only ever name a jar directly
        // in the mods folder.
        QTest::newRow("claims outside the mods folder")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   const QByteArray bytes = jar(u"outside"_s, u"1.0"_s);
                   const QString outside = world.put(world.path(u"game"_s), u"o.jar"_s, bytes);
                   world.put(world.modsDir(), u"sub/inner.jar"_s, bytes);
                   writeRecord(world, {claimOf(u"../o.jar"_s, bytes), claimOf(outside, bytes),
                                       claimOf(u"sub/inner.jar"_s, bytes),
                                       claimOf(u"sub\\inner.jar"_s, bytes)});
               })
            << QStringList{u"sub/inner.jar"_s} << QStringList();
        QTest::newRow("five thousand claims") << ArrangeWithdrawal([sodium](const ModWorld &world) {
            placeSodiumAndFabricApi(world);
            QJsonArray claims;
            for (int n = 0; n < 5000; ++n)
                claims.append(claimOf(u"gone-%1.jar"_s.arg(n), QByteArray::number(n)));
            claims.append(claimOf(sodium, sodiumJar()));
            writeRecord(world, claims);
        }) << QStringList{fabricApi} << QStringList{u"<stamp>/"_s + sodium};
    }

    // Catches the set's jars staying in a mods folder the set no longer applies to (they loaded
    // into a game they were not made for and passed for the player's own), and any other jar
    // taken with them: only jars the set copied in, still as copied, leave, into the backup
    // folder. A second withdrawal finds nothing more to take.
    void withdrawal()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        ModWorld world;
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> arranged = world.snapshot();
        const QMap<QString, QByteArray> before = playerFiles(world);

        const ModPrepResult result = withdrawSetMods(world.modsDir(), {});
        QVERIFY2(result.ok, qPrintable(result.error));
        QTEST(ModWorld::listing(world.modsDir()), "mods");
        QTEST(world.backupListing(), "backup");
        QCOMPARE(lostFiles(before, playerFiles(world)), QStringList());
        // With nothing to take, nothing is written but for the record forgetting jars that are
        // the player's again: no record where there was none, no backup.
        if (result.log.isEmpty()) {
            QVERIFY(playerFiles(world) == before);
            if (!arranged.contains(u"game/.halvoran-placed-mods.json"_s))
                QVERIFY(!QFileInfo::exists(recordPath(world)));
        }

        const QMap<QString, QByteArray> withdrawn = world.snapshot();
        QCOMPARE(withdrawSetMods(world.modsDir(), {}).log, QStringList());
        QVERIFY(world.snapshot() == withdrawn);
    }

    void jarsKnownByTheirBytesLeaveOnlyAGameTheyDontFit_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange");
        QTest::addColumn<QStringList>("mods"); // the mods folder afterwards
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("listed"); // to come back, in the record
        const QString setSodium = u"sodium-fabric-0.6.13+mc1.21.11.jar"_s;
        const QString heldFabricApi = u"fabric-api-0.119.2+1.21.4.jar"_s;
        const QString earlierBackup = u"20250101-000000/player-mod.jar"_s;
        const auto put = [](const QString &name, const QByteArray &bytes) {
            return ArrangeWithdrawal(
                [=](const ModWorld &world) { world.put(world.modsDir(), name, bytes); });
        };
        const QString sodiumLeaves = u"Moved %1 out of mods: sodium 0.6.13+mc1.21.11 is for "
                                     u"Minecraft 1.21.11, not 1.21.4"_s;
        const QString unlisted = u"1 jar taken out of mods earlier, and not listed to come back, "
                                 u"stays in <removed>"_s;

        // The player's own download of the file a release of the set held.
        QTest::newRow("a held release's jar, for the game starting")
            << put(heldFabricApi, heldFabricApiJar()) << QStringList{heldFabricApi} << QStringList()
            << QStringList();
        QTest::newRow("a jar of the set in use, for the game starting")
            << put(u"lithium.jar"_s, anyGameLithiumJar()) << QStringList{u"lithium.jar"_s}
            << QStringList() << QStringList();
        QTest::newRow("a set jar made for another game")
            << put(setSodium, setSodiumJar()) << QStringList()
            << QStringList{sodiumLeaves.arg(setSodium)} << QStringList{setSodium};
        QTest::newRow("switched off, made for another game")
            << put(u"renamed.jar"_s + disabledSuffix, setSodiumJar()) << QStringList()
            << QStringList{sodiumLeaves.arg(u"renamed.jar.disabled"_s)}
            << QStringList{u"renamed.jar.disabled"_s};
        // The record names it as placed by the set: it leaves, whatever it fits.
        QTest::newRow("a held release's jar the set placed")
            << ArrangeWithdrawal([=](const ModWorld &world) {
                   world.put(world.modsDir(), heldFabricApi, heldFabricApiJar());
                   writeRecord(world, {claimOf(heldFabricApi, heldFabricApiJar())});
               })
            << QStringList()
            << QStringList{u"Moved %1 out of mods: the Halvoran Client mod set doesn't apply to "
                           u"this instance"_s.arg(heldFabricApi)}
            << QStringList();
        QTest::newRow("the player's jar of a set jar's name and size, other bytes")
            << ArrangeWithdrawal([=](const ModWorld &world) {
                   QByteArray other = setSodiumJar();
                   other[other.size() / 2] = char(other[other.size() / 2] ^ 1);
                   world.put(world.modsDir(), setSodium, other);
               })
            << QStringList{setSodium} << QStringList() << QStringList();
        // Told once, as the set's jars leave; a jar that stays says nothing of the set.
        QTest::newRow("an earlier backup, as a set jar leaves")
            << ArrangeWithdrawal([=](const ModWorld &world) {
                   world.put(world.modsDir(), setSodium, setSodiumJar());
                   world.put(world.removedDir(), earlierBackup, jar(u"player"_s, u"1.0"_s));
               })
            << QStringList() << QStringList{sodiumLeaves.arg(setSodium), unlisted}
            << QStringList{setSodium};
        QTest::newRow("an earlier backup, as a held release's jar stays")
            << ArrangeWithdrawal([=](const ModWorld &world) {
                   world.put(world.modsDir(), heldFabricApi, heldFabricApiJar());
                   world.put(world.removedDir(), earlierBackup, jar(u"player"_s, u"1.0"_s));
               })
            << QStringList{heldFabricApi} << QStringList() << QStringList();
    }

    // Catches a Fabric 1.21.4 instance losing, at every Play, the fabric-api the player put there
    // because a release the set held had the same file: a jar known as the set's by its bytes
    // alone may be the player's. It leaves only when it doesn't fit the game starting, and is
    // then listed to come back like any jar taken aside; a jar the record names as the set's
    // leaves whatever it fits.
    void jarsKnownByTheirBytesLeaveOnlyAGameTheyDontFit()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        ModWorld world;
        // The set in use for 1.21.11 with the jars of the release it held before for 1.21.4.
        ModsManifest set = setOf(
            {world.setMod(u"sodium"_s, u"sodium-fabric-0.6.13+mc1.21.11.jar"_s, setSodiumJar()),
             world.setMod(u"lithium"_s, u"lithium.jar"_s, anyGameLithiumJar())});
        set.mods.append(
            world.setMod(u"fabric-api"_s, u"fabric-api-0.119.2+1.21.4.jar"_s, heldFabricApiJar()));
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> before = playerFiles(world);

        const ModPrepResult result = withdrawSetMods(world.modsDir(), u"1.21.4"_s, &set);
        QVERIFY2(result.ok, qPrintable(result.error));
        QTEST(ModWorld::listing(world.modsDir()), "mods");
        QTEST(withFixedStamp(world, result.log), "log");
        QStringList listed;
        for (const PlacedModsRecord::Aside &aside : PlacedModsRecord(world.modsDir()).asides())
            listed.append(aside.file);
        QTEST(listed, "listed");
        QCOMPARE(lostFiles(before, playerFiles(world)), QStringList());

        const QMap<QString, QByteArray> withdrawn = playerFiles(world);
        QVERIFY(withdrawSetMods(world.modsDir(), u"1.21.4"_s, &set).ok);
        QVERIFY(playerFiles(world) == withdrawn);
    }

    // Catches a record that keeps claiming jars after they left, or is lost when the set comes
    // back: withdrawn jars are claimed no more, and placed again they are claimed again.
    void recordFollowsTheSetComingAndGoing()
    {
        ModWorld world;
        placeSodiumAndFabricApi(world);
        QVERIFY(QFileInfo::exists(recordPath(world)));
        QVERIFY(withdrawSetMods(world.modsDir(), {}).ok);
        QCOMPARE(readRecord(world).value("placed"_L1).toArray(), QJsonArray());

        placeSodiumAndFabricApi(world);
        QCOMPARE(ModWorld::listing(world.modsDir()),
                 (QStringList{u"fabric-api-0.141.6+1.21.11.jar"_s, u"sodium-0.6.13.jar"_s}));
        const ModPrepResult again = withdrawSetMods(world.modsDir(), {});
        QVERIFY2(again.ok, qPrintable(again.error));
        QCOMPARE(again.log.size(), 2);
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList());
    }

    // Catches a placed jar deleted when it cannot be moved aside: it stays, and the launch is
    // refused with the reason, the system's included, rather than starting a game that would
    // load it.
    void withdrawalThatCannotMoveAJar()
    {
        ModWorld world;
        placeSodiumAndFabricApi(world);
        world.put(world.path(u"game"_s), u".halvoran-removed-mods"_s, "a file in the way");
        const ModPrepResult result = withdrawSetMods(world.modsDir(), {});
        QVERIFY(!result.ok);
        QCOMPARE(withFixedStamp(world, {result.error}),
                 QStringList{u"Couldn't remove fabric-api-0.141.6+1.21.11.jar (the Halvoran Client "
                             u"mod set doesn't apply to this instance): couldn't move it into "
                             u"<removed>/<stamp>: "_s
                             + qt_error_string(ENOTDIR)});
        QCOMPARE(ModWorld::listing(world.modsDir()),
                 (QStringList{u"fabric-api-0.141.6+1.21.11.jar"_s, u"sodium-0.6.13.jar"_s}));
    }

    void givingBack_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange");
        QTest::addColumn<QString>("gameVersion"); // of the game about to start
        QTest::addColumn<QStringList>("mods");    // the mods folder afterwards
        QTest::addColumn<QStringList>("log");
        const QStringList setJarsOut{
            u"Moved fabric-api-0.141.6+1.21.11.jar out of mods: the Halvoran Client mod set "
            u"doesn't apply to this instance"_s,
            u"Moved sodium-0.6.13.jar out of mods: the Halvoran Client mod set doesn't apply to "
            u"this instance"_s};
        const auto back = [](const QString &file) {
            return u"Put %1 back into mods: the Halvoran Client mod set had taken it aside"_s.arg(
                file);
        };
        const QString unlisted =
            u"1 jar taken out of mods earlier, and not listed to come back, stays in <removed>"_s;

        const ArrangeWithdrawal sodiumTakenAside = [](const ModWorld &world) {
            putPlayersSodium(world);
            placeSodiumAndFabricApi(world);
        };

        QTest::newRow("the player's copy of a set mod, for the game starting")
            << sodiumTakenAside << u"1.21.4"_s << QStringList{playersSodium}
            << setJarsOut + QStringList{back(playersSodium)};
        QTest::newRow("jars the client breaks, and copies in a subfolder")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   world.put(world.modsDir(), u"iris-1.8.0.jar"_s, jar(u"iris"_s, u"1.8.0"_s));
                   world.put(world.modsDir(), u"old/sodium-0.5.8.jar"_s,
                             jar(u"sodium"_s, u"0.5.8"_s));
                   QVERIFY(prepareGameMods(
                               world.modsDir(),
                               setOf({clientMod(world), sodiumMod(world), fabricApiMod(world)}),
                               world.setModsDir())
                               .ok);
               })
            << u"1.21.4"_s << QStringList{u"iris-1.8.0.jar"_s, u"old/sodium-0.5.8.jar"_s}
            << setJarsOut + QStringList{back(u"iris-1.8.0.jar"_s), back(u"old/sodium-0.5.8.jar"_s)};
        QTest::newRow("made for another game than the one starting")
            << sodiumTakenAside << u"1.20.1"_s << QStringList()
            << setJarsOut
                   + QStringList{u"Left %1 aside until a game it fits: sodium 0.6.0+mc1.21.4 is "
                                 u"for Minecraft 1.21.4, not 1.20.1"_s.arg(playersSodium)};
        QTest::newRow("a file of its name there meanwhile")
            << ArrangeWithdrawal([sodiumTakenAside](const ModWorld &world) {
                   sodiumTakenAside(world);
                   world.put(world.modsDir(), playersSodium, "downloaded again");
               })
            << u"1.21.4"_s << QStringList{playersSodium}
            << setJarsOut
                   + QStringList{u"Couldn't put %1 back into mods: a file of that name is there. "
                                 u"It stays in <removed>/<stamp>/%1"_s.arg(playersSodium)};
        QTest::newRow("taken out of the backup folder by the player")
            << ArrangeWithdrawal([sodiumTakenAside](const ModWorld &world) {
                   sodiumTakenAside(world);
                   QVERIFY(QDir(world.removedDir()).removeRecursively());
               })
            << u"1.21.4"_s << QStringList()
            << setJarsOut
                   + QStringList{u"Couldn't put %1 back into mods: its copy in "
                                 u"<removed>/<stamp>/%1 is gone"_s.arg(playersSodium)};
        // Written down before a move that never came: the jar is where it was.
        QTest::newRow("listed, never moved") << ArrangeWithdrawal([](const ModWorld &world) {
            placeSodiumAndFabricApi(world);
            world.put(world.modsDir(), u"player-mod.jar"_s, jar(u"player"_s, u"1.0"_s));
            addAside(world, u"player-mod.jar"_s, u"20250101-000000/player-mod.jar"_s);
        }) << u"1.21.4"_s << QStringList{u"player-mod.jar"_s}
                                             << setJarsOut;
        // The set's own jar, replaced by a newer one, is no player's; without the set's jars to
        // tell it by, it is one more jar that no list names.
        QTest::newRow("a set jar that a newer set jar replaced")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   placeSodiumAndFabricApi(world);
                   replaceSodiumByANewerSetJar(world);
               })
            << u"1.21.4"_s << QStringList()
            << QStringList{setJarsOut.first(),
                           u"Moved sodium-0.6.14.jar out of mods: the Halvoran Client mod set "
                           u"doesn't apply to this instance"_s,
                           unlisted};
        // Earlier builds did not note what they took aside: their backups stay where they are.
        // Nor did they tell the jars they found in place: theirs stay where they fit.
        QTest::newRow("a record of an earlier build")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, sodiumJar());
                   world.put(world.removedDir(), u"20250101-000000/"_s + playersSodium,
                             jarFor(u"sodium"_s, u"0.6.0+mc1.21.4"_s, u"1.21.4"_s));
                   putRecord(world,
                             earlierRecordClaiming(u"sodium-0.6.13.jar"_s, sha256Of(sodiumJar())));
               })
            << u"1.21.4"_s << QStringList{u"sodium-0.6.13.jar"_s} << QStringList{unlisted};
        // What it listed is lost with it: the player hears where the backups lie, once.
        QTest::newRow("a record that can't be read")
            << ArrangeWithdrawal([sodiumTakenAside](const ModWorld &world) {
                   sodiumTakenAside(world);
                   world.put(world.path(u"game"_s), u".halvoran-placed-mods.json"_s,
                             "{\"placed\": [");
               })
            << u"1.21.4"_s
            << QStringList{u"fabric-api-0.141.6+1.21.11.jar"_s, u"sodium-0.6.13.jar"_s}
            << QStringList{unlisted};
        // A move across disks cut short leaves a part file beside its target: no jar to count.
        QTest::newRow("beside part files of moves cut short")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, sodiumJar());
                   world.put(world.removedDir(), u"20250101-000000/"_s + playersSodium,
                             jarFor(u"sodium"_s, u"0.6.0+mc1.21.4"_s, u"1.21.4"_s));
                   for (const QString &part :
                        {u"20250101-000000/.halvoran-0123456789abcdef.part"_s,
                         u"20250101-000000/old/.halvoran-00000000000000ff.part"_s})
                       world.put(world.removedDir(), part, "half a jar");
                   writeRecord(world, {claimOf(u"sodium-0.6.13.jar"_s, sodiumJar())});
               })
            << u"1.21.4"_s << QStringList() << QStringList{setJarsOut.last(), unlisted};
    }

    // Catches the player's own jars staying in the backup folder once the set that took them
    // aside no longer applies: the game started without them and the player was not told. They
    // come back once each, and the log says what came back and what could not.
    void givingBack()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        QFETCH(QString, gameVersion);
        ModWorld world;
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> before = playerFiles(world);

        const ModPrepResult result = withdrawSetMods(world.modsDir(), gameVersion);
        QVERIFY2(result.ok, qPrintable(result.error));
        QTEST(ModWorld::listing(world.modsDir()), "mods");
        QTEST(withFixedStamp(world, result.log), "log");
        QCOMPARE(lostFiles(before, playerFiles(world)), QStringList());

        const QMap<QString, QByteArray> withdrawn = playerFiles(world);
        QVERIFY(withdrawSetMods(world.modsDir(), gameVersion).ok);
        QVERIFY(playerFiles(world) == withdrawn);
    }

    // Catches a jar left aside for another game that never comes back once the game fits.
    void jarLeftAsideComesBackWhenTheGameFits()
    {
        ModWorld world;
        putPlayersSodium(world);
        placeSodiumAndFabricApi(world);
        QVERIFY(withdrawSetMods(world.modsDir(), u"1.20.1"_s).ok);
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList());
        QVERIFY(withdrawSetMods(world.modsDir(), u"1.21.4"_s).ok);
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{playersSodium});
    }

    void playersJarStaysWhereItFits_data()
    {
        QTest::addColumn<QString>("name"); // of the player's jar
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("forceExact"); // of the set's lithium
        QTest::addColumn<QString>("update");  // the version of the set's next lithium

        const QString current = u"0.18.1+mc1.21.11"_s;
        QTest::newRow("found present") << lithium << lithiumJar() << true << current;
        QTest::newRow("kept as existing under another name")
            << u"lithium.jar"_s << lithiumJar() << false << current;
        QTest::newRow("found present, then replaced by the set's update")
            << lithium << lithiumJar() << true << u"0.18.2+mc1.21.11"_s;
        QTest::newRow("a held release's file")
            << u"lithium-fabric-0.17.0+mc1.21.4.jar"_s << lithiumJar(u"0.17.0+mc1.21.4"_s) << true
            << current;
    }

    // Catches the player's own lithium, which has the set's bytes, leaving a Fabric 1.21.4
    // instance for good once the set found it there at 1.21.11: the set adopted it and then
    // took it out as its own. Through 1.21.4, 1.21.11, 1.21.4, 1.21.11 (then the set's next
    // release) and 1.21.4 the player's jar is in mods/ at every 1.21.4 and never lost.
    void playersJarStaysWhereItFits()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, forceExact);
        QFETCH(QString, update);
        ModWorld world;
        world.put(world.modsDir(), name, bytes);
        const QList<ModsManifest::Mod> held{world.setMod(u"lithium"_s,
                                                         u"lithium-fabric-0.17.0+mc1.21.4.jar"_s,
                                                         lithiumJar(u"0.17.0+mc1.21.4"_s))};
        const ModsManifest first =
            setOf({lithiumMod(world, u"0.18.1+mc1.21.11"_s, u">=1.21.4"_s, forceExact)});
        const ModsManifest later = setOf({lithiumMod(world, update, u">=1.21.4"_s, forceExact)});

        const QList<const ModsManifest *> rounds{nullptr, &first, nullptr, &first, &later, nullptr};
        const ModsManifest *inUse = &first;
        for (const ModsManifest *applying : rounds) {
            inUse = applying ? applying : inUse;
            const ModsManifest heldToo = notApplying(*inUse, held + first.mods);
            const ModPrepResult result =
                applying ? prepareGameMods(world.modsDir(), *applying, world.setModsDir())
                         : withdrawSetMods(world.modsDir(), u"1.21.4"_s, &heldToo);
            QVERIFY2(result.ok, qPrintable(result.error));
            QVERIFY2(world.snapshot().values().contains(bytes), qPrintable(result.log.join(u'\n')));
            if (!applying) {
                QFile kept(world.modsDir() + u'/' + name);
                QVERIFY2(kept.open(QIODevice::ReadOnly), qPrintable(result.log.join(u'\n')));
                QCOMPARE(kept.readAll(), bytes);
            }
        }
    }

    // Catches a jar the set found in place, made only for the set's game, taken out unlisted
    // when the set stops applying: it leaves the game it doesn't fit listed under its mod, stays
    // aside while the set places its own copy, and comes back once it fits a game without the set.
    void adoptedJarThatDoesntFitComesBack()
    {
        ModWorld world;
        const QByteArray bytes = lithiumJar(u"0.18.1+mc1.21.11"_s, u">=1.21.11"_s);
        world.put(world.modsDir(), lithium, bytes);
        const ModsManifest set =
            setOf({lithiumMod(world, u"0.18.1+mc1.21.11"_s, u">=1.21.11"_s, true)});
        QVERIFY(prepareGameMods(world.modsDir(), set, world.setModsDir()).ok);

        const ModPrepResult out = withdrawSetMods(world.modsDir(), u"1.21.4"_s, &set);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.log, QStringList{u"Moved %1 out of mods: lithium 0.18.1+mc1.21.11 is for "
                                      u"Minecraft >=1.21.11, not 1.21.4"_s.arg(lithium)});
        const QList<PlacedModsRecord::Aside> listed = PlacedModsRecord(world.modsDir()).asides();
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().file, lithium);
        QCOMPARE(listed.first().forMod, u"lithium"_s);

        QVERIFY(prepareGameMods(world.modsDir(), set, world.setModsDir()).ok);
        QCOMPARE(PlacedModsRecord(world.modsDir()).asides().size(), 1);
        const ModPrepResult back = withdrawSetMods(world.modsDir(), u"1.21.11"_s);
        QVERIFY2(back.ok, qPrintable(back.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{lithium});
        QCOMPARE(PlacedModsRecord(world.modsDir()).asides().size(), 0);
        QVERIFY2(back.log.contains(u"Put %1 back into mods: the Halvoran Client mod set had taken "
                                   u"it aside"_s.arg(lithium)),
                 qPrintable(back.log.join(u'\n')));
    }

    // Catches the player's jar that the set found in place leaving, unlisted, when a set update
    // drops its mod: it is the player's, and stays where it fits.
    void adoptedJarStaysWhenTheSetDropsItsMod()
    {
        ModWorld world;
        world.put(world.modsDir(), lithium, lithiumJar());
        const ModsManifest::Mod fabricApi = fabricApiMod(world);
        QVERIFY(
            prepareGameMods(
                world.modsDir(),
                setOf({lithiumMod(world, u"0.18.1+mc1.21.11"_s, u">=1.21.4"_s, true), fabricApi}),
                world.setModsDir())
                .ok);
        const ModPrepResult result =
            prepareGameMods(world.modsDir(), setOf({fabricApi}), world.setModsDir());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(ModWorld::listing(world.modsDir()),
                 (QStringList{u"fabric-api-0.141.6+1.21.11.jar"_s, lithium}));
        QVERIFY(withdrawSetMods(world.modsDir(), u"1.21.4"_s).ok);
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{lithium});
    }

    void earlierBuildsRecordKeepsThePlayersJars_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange");
        QTest::addColumn<Play>("play");
        QTest::addColumn<QStringList>("mods"); // the mods folder afterwards
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QStringList>("listed"); // to come back
        QTest::addColumn<QStringList>("later");  // the mods folder as 1.21.11 starts next
        const QByteArray fitsBoth = lithiumJar(u"0.18.1+mc1.21.11"_s, u">=1.21.4"_s);
        const QByteArray newerOnly = lithiumJar(u"0.18.1+mc1.21.11"_s, u">=1.21.11"_s);
        const auto foundInPlace = [](const QByteArray &bytes) {
            return ArrangeWithdrawal([bytes](const ModWorld &world) {
                world.put(world.modsDir(), lithium, bytes);
                putRecord(world, earlierRecordClaiming(lithium, sha256Of(bytes)));
            });
        };
        // The set of that lithium, at a Play of 1.21.4 it doesn't apply to.
        const auto withoutTheSet = [](const QByteArray &bytes) {
            return Play([bytes](const ModWorld &world) {
                const ModsManifest inUse = setOf({world.setMod(u"lithium"_s, lithium, bytes)});
                return withdrawSetMods(world.modsDir(), u"1.21.4"_s, &inUse);
            });
        };
        const QString heldFabricApi = u"fabric-api-0.119.2+1.21.4.jar"_s;

        QTest::newRow("a jar it found in place, at a game it fits")
            << foundInPlace(fitsBoth) << withoutTheSet(fitsBoth) << QStringList{lithium}
            << QStringList() << QStringList() << QStringList{lithium};
        QTest::newRow("a jar it found in place, at a game it doesn't fit")
            << foundInPlace(newerOnly) << withoutTheSet(newerOnly) << QStringList()
            << QStringList{u"Moved %1 out of mods: lithium 0.18.1+mc1.21.11 is for Minecraft "
                           u">=1.21.11, not 1.21.4"_s.arg(lithium)}
            << QStringList{lithium + u" (lithium)"_s} << QStringList{lithium};
        QTest::newRow("a jar it took aside by its bytes, at a Play of a set without its mod")
            << ArrangeWithdrawal([heldFabricApi](const ModWorld &world) {
                   const QString backup = u"20250101-000000/"_s + heldFabricApi;
                   world.put(world.removedDir(), backup, heldFabricApiJar());
                   putRecord(world, earlierRecordTakingAsideByBytes(heldFabricApi, backup));
               })
            << Play([](const ModWorld &world) {
                   ModsManifest set = setOf({sodiumMod(world)});
                   set.minecraft = u"1.21.4"_s;
                   return prepareGameMods(world.modsDir(), set, world.setModsDir());
               })
            << QStringList{heldFabricApi, u"sodium-0.6.13.jar"_s}
            << QStringList{u"Put %1 back into mods: the Halvoran Client mod set had taken it "
                           u"aside"_s.arg(heldFabricApi),
                           u"Installed sodium-0.6.13.jar"_s}
            << QStringList() << QStringList{heldFabricApi};
    }

    // Catches an upgrade taking the player's jar from them once: the build before claimed the
    // jars it found in place as if it had copied them in, so this build took the player's lithium
    // out, unlisted, at the first Play the set didn't apply to, whatever it fitted; and it listed
    // the jars it took aside by their bytes under no mod, so this build left them aside at every
    // Play with the set. Such a claim leaves only a game its jar doesn't fit, listed under its
    // mod, and such a jar comes back as one of its own mod. No jar is anywhere the player isn't
    // told of.
    void earlierBuildsRecordKeepsThePlayersJars()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        QFETCH(Play, play);
        ModWorld world;
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> jars = playerFiles(world);

        const ModPrepResult result = play(world);
        QVERIFY2(result.ok, qPrintable(result.error));
        QTEST(ModWorld::listing(world.modsDir()), "mods");
        QTEST(withFixedStamp(world, result.log), "log");
        QTEST(asidesOf(PlacedModsRecord(world.modsDir())), "listed");
        QCOMPARE(untoldJars(world, jars), QStringList());

        const ModPrepResult later = withdrawSetMods(world.modsDir(), u"1.21.11"_s);
        QVERIFY2(later.ok, qPrintable(later.error));
        QTEST(ModWorld::listing(world.modsDir()), "later");
        QCOMPARE(untoldJars(world, jars), QStringList());
    }

    void jarOfAModTheSetDroppedLeavesOnlyAGameItDoesntFit_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange"); // the set's lithium placed
        const auto lithiumPlaced = [](bool managed) {
            return ArrangeWithdrawal([managed](const ModWorld &world) {
                ModsManifest::Mod mod =
                    lithiumMod(world, u"0.18.1+mc1.21.11"_s, u">=1.21.11"_s, true);
                mod.managed = managed;
                QVERIFY(prepareGameMods(world.modsDir(), setOf({mod, fabricApiMod(world)}),
                                        world.setModsDir())
                            .ok);
            });
        };
        QTest::newRow("claimed by an earlier build")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   const QByteArray bytes = lithiumJar(u"0.18.1+mc1.21.11"_s, u">=1.21.11"_s);
                   world.put(world.modsDir(), lithium, bytes);
                   putRecord(world, earlierRecordClaiming(lithium, sha256Of(bytes)));
               });
        QTest::newRow("found in place")
            << ArrangeWithdrawal([lithiumPlaced](const ModWorld &world) {
                   world.put(world.modsDir(), lithium,
                             lithiumJar(u"0.18.1+mc1.21.11"_s, u">=1.21.11"_s));
                   lithiumPlaced(false)(world);
               });
        QTest::newRow("moved back from the managed folder") << lithiumPlaced(true);
    }

    // Catches a jar that may be the player's leaving unlisted when a set update drops its mod
    // (an earlier build's claim, taken for the set's own copy), or staying, unclaimed, in a game
    // it doesn't fit once the set stops applying (one found in place, or moved back into mods/
    // from the managed folder). It stays while the set applies, then leaves a game it doesn't
    // fit listed under its mod, and comes back to one it fits.
    void jarOfAModTheSetDroppedLeavesOnlyAGameItDoesntFit()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        ModWorld world;
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> jars{
            {lithium, lithiumJar(u"0.18.1+mc1.21.11"_s, u">=1.21.11"_s)}};
        const ModsManifest dropped = setOf({fabricApiMod(world)});
        const QString fabricApi = u"fabric-api-0.141.6+1.21.11.jar"_s;

        const ModPrepResult update = prepareGameMods(world.modsDir(), dropped, world.setModsDir());
        QVERIFY2(update.ok, qPrintable(update.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), (QStringList{fabricApi, lithium}));

        const ModPrepResult out = withdrawSetMods(world.modsDir(), u"1.21.4"_s, &dropped);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList());
        QVERIFY2(out.log.contains(u"Moved %1 out of mods: lithium 0.18.1+mc1.21.11 is for "
                                  u"Minecraft >=1.21.11, not 1.21.4"_s.arg(lithium)),
                 qPrintable(out.log.join(u'\n')));
        QCOMPARE(asidesOf(PlacedModsRecord(world.modsDir())),
                 QStringList{lithium + u" (lithium)"_s});
        QCOMPARE(untoldJars(world, jars), QStringList());

        const ModPrepResult back = withdrawSetMods(world.modsDir(), u"1.21.11"_s);
        QVERIFY2(back.ok, qPrintable(back.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{lithium});
    }

    void movedBackBesideAnotherJarOfItsMod_data()
    {
        QTest::addColumn<QString>("players"); // the name of the player's lithium in mods/
        QTest::newRow("under another name") << u"lithium-0.17.jar"_s;
        QTest::newRow("under the managed jar's name") << lithium;
    }

    // Catches a jar of a mod the set no longer manages coming back into mods/ beside the jar of
    // that mod the player put there since: two jars of one mod, and the game doesn't start. The
    // player's stays; the one from the managed folder goes aside, and the player is told where.
    void movedBackBesideAnotherJarOfItsMod()
    {
        QFETCH(QString, players);
        ModWorld world;
        ModsManifest::Mod managedLithium =
            lithiumMod(world, u"0.18.1+mc1.21.11"_s, u">=1.21.4"_s, true);
        managedLithium.managed = true;
        const ModsManifest::Mod fabricApi = fabricApiMod(world);
        QVERIFY(
            prepareGameMods(world.modsDir(), setOf({managedLithium, fabricApi}), world.setModsDir())
                .ok);
        QCOMPARE(ModWorld::listing(world.managedDir()), QStringList{lithium});
        const QByteArray playersBytes = lithiumJar(u"0.17.0+mc1.21.4"_s);
        world.put(world.modsDir(), players, playersBytes);

        const ModPrepResult result =
            prepareGameMods(world.modsDir(), setOf({fabricApi}), world.setModsDir());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(ModWorld::listing(world.modsDir()),
                 (QStringList{u"fabric-api-0.141.6+1.21.11.jar"_s, players}));
        QFile kept(world.modsDir() + u'/' + players);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), playersBytes);
        const QString movedBack = players == lithium ? u"2-"_s + lithium : lithium;
        QCOMPARE(world.backupListing(), QStringList{u"<stamp>/"_s + movedBack});
        const QStringList log = withFixedStamp(world, result.log);
        QVERIFY2(log.contains(u"Couldn't put %1 back into mods: %2 is there, a jar of the same "
                              u"mod. It stays in <removed>/<stamp>/%1"_s.arg(movedBack, players)),
                 qPrintable(log.join(u'\n')));

        // Nothing more moves while the set applies, and a jar of the mod stays once it stops.
        const QMap<QString, QByteArray> settled = playerFiles(world);
        QVERIFY(prepareGameMods(world.modsDir(), setOf({fabricApi}), world.setModsDir()).ok);
        QVERIFY(playerFiles(world) == settled);
        const ModPrepResult out = withdrawSetMods(world.modsDir(), u"1.21.4"_s);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{players});
    }

    void givenBackBesideAnotherJarOfItsMod_data()
    {
        QTest::addColumn<bool>("setStopsApplying"); // else the set drops the mod
        QTest::addColumn<QStringList>("mods");      // the mods folder afterwards
        const QString playersNewer = u"lithium-0.19.jar"_s;
        QTest::newRow("the set stops applying") << true << QStringList{playersNewer};
        QTest::newRow("the set drops the mod")
            << false << QStringList{u"fabric-api-0.141.6+1.21.11.jar"_s, playersNewer};
    }

    // Catches the player's old copy of a mod, taken aside for the set's, coming back beside the
    // newer copy the player put in since: two jars of one mod, and the game doesn't start.
    void givenBackBesideAnotherJarOfItsMod()
    {
        QFETCH(bool, setStopsApplying);
        ModWorld world;
        const QString playersOlder = u"lithium-0.17.jar"_s;
        world.put(world.modsDir(), playersOlder, lithiumJar(u"0.17.0+mc1.21.4"_s));
        const ModsManifest::Mod fabricApi = fabricApiMod(world);
        const ModsManifest set =
            setOf({lithiumMod(world, u"0.18.1+mc1.21.11"_s, u">=1.21.4"_s, false), fabricApi});
        QVERIFY(prepareGameMods(world.modsDir(), set, world.setModsDir()).ok);
        world.put(world.modsDir(), u"lithium-0.19.jar"_s, lithiumJar(u"0.19.0+mc1.21.11"_s));
        QVERIFY(prepareGameMods(world.modsDir(), set, world.setModsDir()).ok);
        const QMap<QString, QByteArray> before = playerFiles(world);

        const ModPrepResult result =
            setStopsApplying
                ? withdrawSetMods(world.modsDir(), u"1.21.4"_s, &set)
                : prepareGameMods(world.modsDir(), setOf({fabricApi}), world.setModsDir());
        QVERIFY2(result.ok, qPrintable(result.error));
        QTEST(ModWorld::listing(world.modsDir()), "mods");
        QCOMPARE(lostFiles(before, playerFiles(world)), QStringList());
        const QStringList log = withFixedStamp(world, result.log);
        QVERIFY2(log.contains(u"Couldn't put lithium-0.17.jar back into mods: lithium-0.19.jar is "
                              u"there, a jar of the same mod. It stays in "
                              u"<removed>/<stamp>/lithium-0.17.jar"_s),
                 qPrintable(log.join(u'\n')));
    }

    void notToldOfTheSetsOwnBackups_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange");
        QTest::addRow("a managed jar this build replaced")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   QVERIFY(prepareGameMods(world.modsDir(), setOf({clientMod(world)}),
                                           world.setModsDir())
                               .ok);
                   QVERIFY(prepareGameMods(world.modsDir(), setOf({newerClientMod(world)}),
                                           world.setModsDir())
                               .ok);
               });
        QTest::addRow("a managed jar an earlier build replaced")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   world.put(world.removedDir(),
                             u"20250101-000000/.halvoran-managed/halvoran-client-1.0.jar"_s,
                             clientJar());
               });
    }

    // Catches the line about the player's own copies of the set's jars in the backup folder
    // said of the set's own jars: the old client jar that a set update took out of the managed
    // folder, which no player put there.
    void notToldOfTheSetsOwnBackups()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        ModWorld world;
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        // As a later pass finds them, under an earlier stamp than its own.
        const QStringList stamps =
            QDir(world.removedDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(stamps.size(), 1);
        QVERIFY(stamps.first() == "20250101-000000"_L1
                || QDir(world.removedDir()).rename(stamps.first(), u"20250101-000000"_s));

        const ModsManifest inUse = notApplying(setOf({newerClientMod(world)}), {clientMod(world)});
        const ModPrepResult result = withdrawSetMods(world.modsDir(), u"1.21.4"_s, &inUse);
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(withFixedStamp(world, result.log), QStringList());
    }

    // Catches the set's own jar, copied into the managed folder and back into mods/ once the set
    // places its mod there, passing for the player's (found in place with the set's bytes) and
    // staying in an instance the set no longer applies to.
    void setsJarOutOfTheManagedFolderStaysTheSets()
    {
        ModWorld world;
        ModsManifest::Mod sodium = sodiumMod(world);
        sodium.managed = true;
        QVERIFY(prepareGameMods(world.modsDir(), setOf({sodium}), world.setModsDir()).ok);
        sodium.managed = false;
        const ModsManifest set = setOf({sodium});
        const ModPrepResult moved = prepareGameMods(world.modsDir(), set, world.setModsDir());
        QVERIFY2(moved.ok, qPrintable(moved.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList{u"sodium-0.6.13.jar"_s});

        const ModPrepResult out = withdrawSetMods(world.modsDir(), u"1.21.4"_s, &set);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList());
        QCOMPARE(world.backupListing(), QStringList{u"<stamp>/sodium-0.6.13.jar"_s});
    }

    void jarTakenAsideByItsBytesComesBackWhileTheSetApplies_data()
    {
        QTest::addColumn<bool>("setHasTheMod");
        QTest::addColumn<QStringList>("mods"); // the mods folder afterwards
        const QString heldFabricApi = u"fabric-api-0.119.2+1.21.4.jar"_s;
        QTest::newRow("a set without its mod")
            << false << QStringList{heldFabricApi, u"sodium-0.6.13.jar"_s};
        QTest::newRow("a set that places its mod")
            << true << QStringList{u"fabric-api-0.141.6+1.21.11.jar"_s};
    }

    // Catches the player's jar taken aside by its bytes (a held release's file, at a game it
    // doesn't fit) staying aside at every Play of a set that fits it: it comes back unless the
    // set places a jar of the same mod.
    void jarTakenAsideByItsBytesComesBackWhileTheSetApplies()
    {
        QFETCH(bool, setHasTheMod);
        ModWorld world;
        const QString heldFabricApi = u"fabric-api-0.119.2+1.21.4.jar"_s;
        world.put(world.modsDir(), heldFabricApi, heldFabricApiJar());
        const ModsManifest held = setOf({world.setMod(
            u"fabric-api"_s, u"fabric-api-0.119.2+1.21.4.jar"_s, heldFabricApiJar())});
        QVERIFY(withdrawSetMods(world.modsDir(), u"1.21.1"_s, &held).ok);
        QCOMPARE(ModWorld::listing(world.modsDir()), QStringList());

        ModsManifest set = setOf(setHasTheMod ? QList<ModsManifest::Mod>{fabricApiMod(world)}
                                              : QList<ModsManifest::Mod>{sodiumMod(world)});
        set.minecraft = u"1.21.4"_s;
        const QMap<QString, QByteArray> before = playerFiles(world);
        const ModPrepResult result = prepareGameMods(world.modsDir(), set, world.setModsDir());
        QVERIFY2(result.ok, qPrintable(result.error));
        QTEST(ModWorld::listing(world.modsDir()), "mods");
        QCOMPARE(lostFiles(before, playerFiles(world)), QStringList());
    }

    void toldOnceOfBackupsHoldingTheSetsBytes_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange");
        QTest::addColumn<QStringList>("told"); // at the first withdrawal
        const auto leftovers = [](int count) {
            return [count](const ModWorld &world) {
                for (int n = 0; n < count; ++n)
                    world.put(world.removedDir(), u"2025010%1-000000/sodium-0.6.13.jar"_s.arg(n),
                              sodiumJar());
            };
        };
        const QString one = u"1 jar with a file of the Halvoran Client mod set, taken out of mods "
                            u"earlier, stays in <removed>: if it was your own copy, put it back "
                            u"from there"_s;

        QTest::newRow("left by an earlier build, with its record")
            << ArrangeWithdrawal([leftovers](const ModWorld &world) {
                   leftovers(1)(world);
                   world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, sodiumJar());
                   putRecord(world,
                             earlierRecordClaiming(u"sodium-0.6.13.jar"_s, sha256Of(sodiumJar())));
               })
            << QStringList{one};
        QTest::newRow("left by an earlier build that removed its record")
            << ArrangeWithdrawal(leftovers(1)) << QStringList{one};
        // The set never places a jar below the top of mods: one from a folder there is the
        // player's.
        QTest::newRow("from a folder in mods, left by an earlier build")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   world.put(world.removedDir(), u"20250101-000000/old/sodium-0.6.13.jar"_s,
                             sodiumJar());
               })
            << QStringList{one};
        QTest::newRow("two of them")
            << ArrangeWithdrawal(leftovers(2))
            << QStringList{u"2 jars with files of the Halvoran Client mod set, taken out of mods "
                           u"earlier, stay in <removed>: any that were your own copies can be put "
                           u"back from there"_s};
        QTest::newRow("the set's own jars, taken out by this build")
            << ArrangeWithdrawal([](const ModWorld &world) {
                   placeSodiumAndFabricApi(world);
                   QVERIFY(withdrawSetMods(world.modsDir(), {}).ok);
                   placeSodiumAndFabricApi(world);
               })
            << QStringList();
    }

    // Catches the player's own copies of the set's jars, which earlier builds took out with the
    // set's, left unsaid in the backups (the line of jars not listed leaves out what has the
    // set's bytes), or said at every Play: the player hears once where they lie.
    void toldOnceOfBackupsHoldingTheSetsBytes()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        ModWorld world;
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        const ModsManifest set = setOf({sodiumMod(world), fabricApiMod(world)});
        const auto toldOfSetCopies = [&world](const ModPrepResult &result) {
            QStringList told = withFixedStamp(world, result.log);
            told.removeIf(
                [](const QString &line) { return !line.contains("Halvoran Client mod set,"_L1); });
            return told;
        };
        const ModPrepResult first = withdrawSetMods(world.modsDir(), u"1.21.4"_s, &set);
        QVERIFY2(first.ok, qPrintable(first.error));
        QTEST(toldOfSetCopies(first), "told");

        for (int round = 0; round < 2; ++round) {
            QVERIFY(prepareGameMods(world.modsDir(), set, world.setModsDir()).ok);
            const ModPrepResult again = withdrawSetMods(world.modsDir(), u"1.21.4"_s, &set);
            QVERIFY2(again.ok, qPrintable(again.error));
            QCOMPARE(toldOfSetCopies(again), QStringList());
        }
    }

    void givingBackRefusesWhatIsNoPlainJar_data()
    {
        QTest::addColumn<ArrangeWithdrawal>("arrange");
        QTest::addColumn<QStringList>("log");
        const QString stamp = u"20250101-000000"_s;
        QTest::newRow("backup naming a folder")
            << ArrangeWithdrawal([stamp](const ModWorld &world) {
                   world.put(world.removedDir(), stamp + u"/x.jar"_s, jar(u"x"_s, u"1.0"_s));
                   addAside(world, u"x.jar"_s, stamp);
               })
            << QStringList{
                   u"Couldn't put x.jar back into mods: <removed>/<stamp> is no plain file. "
                   u"It stays in <removed>/<stamp>"_s,
                   u"1 jar taken out of mods earlier, and not listed to come back, stays "
                   u"in <removed>"_s};
        QTest::newRow("backup that is a link to a file outside")
            << ArrangeWithdrawal([stamp](const ModWorld &world) {
                   const QString outside =
                       world.put(world.path(u"outside"_s), u"o.jar"_s, jar(u"o"_s, u"1.0"_s));
                   QVERIFY(QDir().mkpath(world.removedDir() + u'/' + stamp));
                   QVERIFY(QFile::link(outside, world.removedDir() + u'/' + stamp + u"/x.jar"_s));
                   addAside(world, u"x.jar"_s, stamp + u"/x.jar"_s);
               })
            << QStringList{u"Couldn't put x.jar back into mods: <removed>/<stamp>/x.jar is no "
                           u"plain file. It "
                           u"stays in <removed>/<stamp>/x.jar"_s};
        QTest::newRow("backup in a stamp folder that is a link")
            << ArrangeWithdrawal([stamp](const ModWorld &world) {
                   world.put(world.path(u"outside"_s), u"x.jar"_s, jar(u"x"_s, u"1.0"_s));
                   QVERIFY(QDir().mkpath(world.removedDir()));
                   QVERIFY(
                       QFile::link(world.path(u"outside"_s), world.removedDir() + u'/' + stamp));
                   addAside(world, u"x.jar"_s, stamp + u"/x.jar"_s);
               })
            << QStringList{
                   u"Couldn't put x.jar back into mods: <removed>/<stamp> is a link, which "
                   u"Halvoran "
                   u"doesn't write or move anything through. It stays in <removed>/<stamp>/x.jar"_s};
        QTest::newRow("into a folder of mods that is a link")
            << ArrangeWithdrawal([stamp](const ModWorld &world) {
                   world.put(world.removedDir(), stamp + u"/sub/x.jar"_s, jar(u"x"_s, u"1.0"_s));
                   QVERIFY(QDir().mkpath(world.path(u"outside"_s)));
                   QVERIFY(QDir().mkpath(world.modsDir()));
                   QVERIFY(QFile::link(world.path(u"outside"_s), world.modsDir() + u"/sub"_s));
                   addAside(world, u"sub/x.jar"_s, stamp + u"/sub/x.jar"_s);
               })
            << QStringList{
                   u"Couldn't put sub/x.jar back into mods: <mods>/sub/x.jar leads through a link, "
                   u"which Halvoran doesn't move anything through. It stays in "
                   u"<removed>/<stamp>/sub/x.jar"_s};
    }
    // Catches an edited record that moves a folder into mods/ under a jar's name, or a jar out
    // of the instance through a link: only plain files come back, and never through a link on
    // either side. The entry is refused with a line, and nothing moves.
    void givingBackRefusesWhatIsNoPlainJar()
    {
        QFETCH(ArrangeWithdrawal, arrange);
        QFETCH(QStringList, log);
        ModWorld world;
        arrange(world);
        if (QTest::currentTestFailed())
            return;
        const QStringList outside = ModWorld::listing(world.path(u"outside"_s));
        const QStringList mods = ModWorld::listing(world.modsDir());
        const QStringList backups = ModWorld::listing(world.removedDir());

        const ModPrepResult result = withdrawSetMods(world.modsDir(), {});
        QVERIFY2(result.ok, qPrintable(result.error));
        QStringList lines = withFixedStamp(world, result.log);
        lines.replaceInStrings(QDir::toNativeSeparators(world.modsDir()), u"<mods>"_s);
        QCOMPARE(lines, log);
        QCOMPARE(ModWorld::listing(world.path(u"outside"_s)), outside);
        QCOMPARE(ModWorld::listing(world.modsDir()), mods);
        QCOMPARE(ModWorld::listing(world.removedDir()), backups);
        // Said once: the entry is gone from the record.
        QCOMPARE(withdrawSetMods(world.modsDir(), {}).log, QStringList());
    }

    void recordThatCannotBeWrittenTakesNothingAside_data()
    {
        QTest::addColumn<bool>("fullDisk"); // else a folder holds the record's name
        QTest::addColumn<Arrange>("arrange");
        QTest::addColumn<QString>("failure"); // up to the system's reason
        const Arrange inTheWay = [](const ModWorld &world) {
            world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, jar(u"sodium"_s, u"0.6.13"_s, 1));
            return setOf({sodiumMod(world)});
        };
        const Arrange cantRunWith = [](const ModWorld &world) {
            world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, sodiumJar());
            world.put(world.modsDir(), u"iris-1.8.0.jar"_s, jar(u"iris"_s, u"1.8.0"_s));
            ModsManifest set = setOf({sodiumMod(world)});
            set.removeIds = {u"iris"_s};
            return set;
        };
        const QString replace = u"Couldn't replace <mods>/sodium-0.6.13.jar: couldn't write "
                                u"<record> to put it back later: "_s;
        const QString remove = u"Couldn't remove iris-1.8.0.jar (iris 1.8.0, which Halvoran "
                               u"Client can't run with): couldn't write <record> to put it back "
                               u"later: "_s;
        QTest::newRow("in the way of a set jar, a folder in the record's place")
            << false << inTheWay << replace;
        QTest::newRow("a jar the set can't run with, full disk") << true << cantRunWith << remove;
        QTest::newRow("a jar the set can't run with, a folder in the record's place")
            << false << cantRunWith << remove;
    }
    // Catches a jar of the player's taken aside while the record that would bring it back
    // cannot be written (a full disk: the move needs no space, the record does): it stays, and
    // the launch is refused with the reason.
    void recordThatCannotBeWrittenTakesNothingAside()
    {
        QFETCH(bool, fullDisk);
        QFETCH(Arrange, arrange);
        QFETCH(QString, failure);
        ModWorld world;
        const ModsManifest set = arrange(world);
        if (!fullDisk)
            QVERIFY(QDir().mkpath(recordPath(world)));
        const QStringList mods = ModWorld::listing(world.modsDir());
        const QMap<QString, QByteArray> before = world.snapshot();

        const auto prepare = [&world, &set] {
            const ModPrepResult result = prepareGameMods(world.modsDir(), set, world.setModsDir());
            return result.ok ? QByteArray("prepared") : result.error.toUtf8();
        };
        const std::optional<QByteArray> report =
            fullDisk ? runWithFileSizeLimit(0, prepare) : prepare();
        QVERIFY(report);
        failure.replace(u"<mods>"_s, QDir::toNativeSeparators(world.modsDir()))
            .replace(u"<record>"_s, QDir::toNativeSeparators(recordPath(world)));
        QVERIFY2(QString::fromUtf8(*report).startsWith(failure), report->constData());
        QCOMPARE(ModWorld::listing(world.modsDir()), mods);
        QCOMPARE(world.backupListing(), QStringList());
        QCOMPARE(lostFiles(before, world.snapshot()), QStringList());
    }

    // Catches jars taken aside that only the end of the pass writes down: a pass stopped
    // half-way, here by a disk that fills up as the record grows (a killed process stops the
    // same way, between two moves), leaves each of the player's jars in mods/ or listed where
    // the give-back finds it. The old copies of the set's Sodium go first, each written down
    // on its own; the jars the client can't run with then go together, in a write the disk has
    // no room for, and all of them stay.
    void passStoppedHalfWayLosesNoJar()
    {
        ModWorld world;
        // Found in place by the set: the player's again once it stops applying.
        world.put(world.modsDir(), u"sodium-0.6.13.jar"_s, sodiumJar());
        QStringList players{u"sodium-0.6.13.jar"_s};
        for (int n = 1; n < 4; ++n) {
            players.append(u"sodium-0.5.%1.jar"_s.arg(n));
            world.put(world.modsDir(), players.last(), jar(u"sodium"_s, u"0.5.%1"_s.arg(n)));
        }
        QStringList iris;
        for (int n = 10; n < 22; ++n) {
            iris.append(u"iris-1.%1.jar"_s.arg(n));
            world.put(world.modsDir(), iris.last(), jar(u"iris"_s, u"1.%1"_s.arg(n)));
        }
        players += iris;
        players.sort();
        ModsManifest set = setOf({sodiumMod(world)});
        set.removeIds = {u"iris"_s};

        const std::optional<QByteArray> report = runWithFileSizeLimit(1024, [&world, &set] {
            return prepareGameMods(world.modsDir(), set, world.setModsDir()).error.toUtf8();
        });
        QVERIFY(report);
        const QString stopped = u"couldn't write %1 to put it back later: "_s.arg(
            QDir::toNativeSeparators(recordPath(world)));
        QVERIFY2(report->startsWith("Couldn't remove iris-1.10.jar")
                     && report->contains(stopped.toUtf8()),
                 report->constData());
        QCOMPARE(world.backupListing(),
                 (QStringList{u"<stamp>/sodium-0.5.1.jar"_s, u"<stamp>/sodium-0.5.2.jar"_s,
                              u"<stamp>/sodium-0.5.3.jar"_s}));

        // The old copies of Sodium would load beside the one that stayed: the log says where
        // each is kept.
        const ModPrepResult withdrawn = withdrawSetMods(world.modsDir(), {});
        QVERIFY2(withdrawn.ok, qPrintable(withdrawn.error));
        QStringList oldSodium;
        for (int n = 1; n < 4; ++n) {
            oldSodium.append(u"sodium-0.5.%1.jar"_s.arg(n));
            players.removeOne(oldSodium.last());
            QVERIFY2(withFixedStamp(world, withdrawn.log)
                         .contains(u"Couldn't put %1 back into mods: sodium-0.6.13.jar is there, a "
                                   u"jar of the same mod. It stays in <removed>/<stamp>/%1"_s.arg(
                                       oldSodium.last())),
                     qPrintable(withdrawn.log.join(u'\n')));
        }
        QCOMPARE(ModWorld::listing(world.modsDir()), players);
        QCOMPARE(world.backupListing(),
                 (QStringList{u"<stamp>/"_s + oldSodium.at(0), u"<stamp>/"_s + oldSodium.at(1),
                              u"<stamp>/"_s + oldSodium.at(2)}));
    }

    void setUpdateThatDropsAMod_data()
    {
        QTest::addColumn<bool>("modNoted"); // the record names the mod each jar made way for
        QTest::newRow("record naming the mods") << true;
        QTest::newRow("record of a build that didn't name them") << false;
    }
    // Catches a set update that drops a mod leaving its jar in mods/, still claimed, and the
    // player's own copy aside: the set's jar leaves, the player's comes back, and a jar taken
    // aside for another reason stays aside.
    void setUpdateThatDropsAMod()
    {
        QFETCH(bool, modNoted);
        ModWorld world;
        const QString players = u"sodium-fabric-0.6.5+mc1.21.11.jar"_s;
        world.put(world.modsDir(), players,
                  jarFor(u"sodium"_s, u"0.6.5+mc1.21.11"_s, u"1.21.11"_s));
        world.put(world.modsDir(), u"iris-1.8.0.jar"_s, jar(u"iris"_s, u"1.8.0"_s));
        ModsManifest first = setOf({sodiumMod(world), fabricApiMod(world)});
        first.removeIds = {u"iris"_s};
        QVERIFY(prepareGameMods(world.modsDir(), first, world.setModsDir()).ok);
        const QString fabricApi = u"fabric-api-0.141.6+1.21.11.jar"_s;
        QCOMPARE(ModWorld::listing(world.modsDir()),
                 (QStringList{fabricApi, u"sodium-0.6.13.jar"_s}));
        if (!modNoted) {
            QJsonObject record = readRecord(world);
            QJsonArray asides = record.value("aside"_L1).toArray();
            QCOMPARE(asides.size(), 2);
            for (QJsonValueRef aside : asides) {
                QJsonObject entry = aside.toObject();
                QVERIFY(entry.contains("mod"_L1));
                entry.remove(u"mod"_s);
                aside = entry;
            }
            record.insert(u"aside"_s, asides);
            writeWholeRecord(world, record);
        }
        ModsManifest second = setOf({fabricApiMod(world)});
        second.removeIds = first.removeIds;
        const QMap<QString, QByteArray> before = playerFiles(world);

        const ModPrepResult result = prepareGameMods(world.modsDir(), second, world.setModsDir());
        QVERIFY2(result.ok, qPrintable(result.error));
        QCOMPARE(ModWorld::listing(world.modsDir()), (QStringList{fabricApi, players}));
        QVERIFY2(result.log.contains(u"Moved sodium-0.6.13.jar out of mods: the Halvoran Client "
                                     u"mod set no longer has it"_s),
                 qPrintable(result.log.join(u'\n')));
        QVERIFY2(result.log.contains(u"Put %1 back into mods: the Halvoran Client mod set had "
                                     u"taken it aside"_s.arg(players)),
                 qPrintable(result.log.join(u'\n')));
        QCOMPARE(lostFiles(before, playerFiles(world)), QStringList());

        const QMap<QString, QByteArray> settled = playerFiles(world);
        QVERIFY(prepareGameMods(world.modsDir(), second, world.setModsDir()).ok);
        QVERIFY(playerFiles(world) == settled);
        // Once the set stops applying, its jars leave and the jar it couldn't run with is back.
        QVERIFY(withdrawSetMods(world.modsDir(), u"1.21.11"_s).ok);
        QCOMPARE(ModWorld::listing(world.modsDir()), (QStringList{u"iris-1.8.0.jar"_s, players}));
    }

    void linksAreNotFollowed_data()
    {
        QTest::addColumn<QString>("linked"); // below the game folder
        QTest::addColumn<bool>("outsideExists");
        QTest::addColumn<bool>("setApplies");
        const QString record = u".halvoran-placed-mods.json"_s;
        const QString backup = u".halvoran-removed-mods"_s;
        QTest::newRow("record, set applies") << record << true << true;
        QTest::newRow("record, set withdrawn") << record << true << false;
        QTest::newRow("record to nothing yet, set applies") << record << false << true;
        QTest::newRow("backup folder, set applies") << backup << true << true;
        QTest::newRow("backup folder, set withdrawn") << backup << true << false;
    }
    // Catches a write or a move through a link found where the launcher keeps its own files:
    // the record's text replaced an outside file's, and the set's jars went outside. The
    // preparation refuses, naming the link, and nothing outside changes.
    void linksAreNotFollowed()
    {
        QFETCH(QString, linked);
        QFETCH(bool, outsideExists);
        QFETCH(bool, setApplies);
        ModWorld world;
        placeSodiumAndFabricApi(world);
        // A second copy for the clean-up to take aside.
        world.put(world.modsDir(), u"old/sodium-0.5.8.jar"_s, jar(u"sodium"_s, u"0.5.8"_s));
        const QString link = world.path(u"game/"_s + linked);
        QVERIFY(QDir().mkpath(world.path(u"outside"_s)));
        const bool folder = linked.endsWith("-mods"_L1);
        const QString target = world.path(folder ? u"outside/backups"_s : u"outside/notes.json"_s);
        const QString outsideFile = folder ? u"backups/keep.txt"_s : u"notes.json"_s;
        if (outsideExists)
            world.put(world.path(u"outside"_s), outsideFile, "the player's own");
        QVERIFY(QDir(world.removedDir()).removeRecursively());
        QVERIFY(QFile::remove(link) || !QFileInfo::exists(link));
        QVERIFY(QFile::link(target, link));
        const QStringList mods = ModWorld::listing(world.modsDir());

        const ModPrepResult result =
            setApplies ? prepareGameMods(
                world.modsDir(), setOf({sodiumMod(world), fabricApiMod(world)}), world.setModsDir())
                       : withdrawSetMods(world.modsDir(), {});
        QVERIFY(!result.ok);
        QVERIFY2(result.error.endsWith(linkRefusal(link)), qPrintable(result.error));
        QCOMPARE(ModWorld::listing(world.path(u"outside"_s)),
                 outsideExists ? QStringList{outsideFile} : QStringList());
        if (outsideExists)
            QCOMPARE(InstanceFixtures::fileContent(world.path(u"outside/"_s + outsideFile)),
                     "the player's own");
        QCOMPARE(ModWorld::listing(world.modsDir()), mods);
    }

    void unsafeFileName_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("managed");
        QTest::newRow("parent folder") << u"../escaped/evil.jar"_s << false;
        QTest::newRow("parent folder, managed") << u"../escaped/evil.jar"_s << true;
        QTest::newRow("subfolder") << u"escaped/evil.jar"_s << false;
    }
    // Catches a set that places a jar outside the folder it prepares, whoever built the set.
    void unsafeFileName()
    {
        QFETCH(QString, file);
        QFETCH(bool, managed);
        ModWorld world;
        ModsManifest::Mod evil = world.setMod(u"evil"_s, file, jar(u"evil"_s, u"1.0"_s));
        evil.managed = managed;

        const ModPrepResult result =
            prepareGameMods(world.modsDir(), setOf({evil}), world.setModsDir());
        QVERIFY(!result.ok);
        QCOMPARE(result.error, u"Bundled evil has an unsafe file name (%1)."_s.arg(file));
        QCOMPARE(world.snapshot().keys(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestModPreparation)
#include "tst_modpreparation.moc"
