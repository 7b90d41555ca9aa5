// Times the mods-folder preparation that runs before every launch: a mods folder of 300 jars
// (the player's own mods, older copies of the set's mods, disabled and nested jars, mods for
// another game version and mods the client cannot run with) and a set of 20 mods. Prints the
// time of the first pass, which puts the set in place, and of a second pass, which finds
// nothing to change. Each figure is the median of a few freshly built folders.
#include "../BenchFigures.h"
#include "ZipBuilder.h"
#include "mods/ModPrepResult.h"
#include "mods/ModPreparation.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 3;
constexpr int setMods = 20;
constexpr int folderJars = 300;

// A jar shaped like a real mod: fabric.mod.json and many class files of incompressible bytes.
QByteArray jar(const QJsonObject &metadata, int classes, qsizetype bytes, quint32 seed)
{
    ZipBuilder builder;
    builder.addDeflated("fabric.mod.json", QJsonDocument(metadata).toJson());
    quint32 state = seed * 2654435761u + 1;
    for (int i = 0; i < classes; ++i) {
        QByteArray content(bytes / classes, Qt::Uninitialized);
        for (char &byte : content) {
            state = state * 1664525u + 1013904223u;
            byte = char(state >> 24);
        }
        builder.addStored("net/example/mod" + QByteArray::number(seed) + "/Class"
                              + QByteArray::number(i) + ".class",
                          content);
    }
    return builder.build();
}

QJsonObject metadata(const QString &id, const QString &version, const QJsonObject &extra = {})
{
    QJsonObject object = extra;
    object.insert("schemaVersion"_L1, 1);
    object.insert("id"_L1, id);
    object.insert("version"_L1, version);
    return object;
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Sizes spread like a modpack's: mostly small libraries, a few large mods.
qsizetype sizeOf(int n)
{
    return 40 * 1024 + qsizetype((n * 7919) % 23) * 48 * 1024;
}

struct World {
    QTemporaryDir root;
    ModsManifest set;
    QString modsDir() const { return root.filePath(u"game/mods"_s); }
    QString setModsDir() const { return root.filePath(u"set/mods"_s); }
};

void build(World &world)
{
    const QJsonObject breaks{{u"optifabric"_s, u"*"_s}, {u"embeddium"_s, u"*"_s}};
    for (int n = 0; n < setMods; ++n) {
        const bool client = n == 0;
        ModsManifest::Mod mod;
        mod.id = client ? u"halvoran"_s : u"setlib%1"_s.arg(n);
        mod.role = client ? u"client"_s : u"dependency"_s;
        mod.file = mod.id + u"-2.0.jar"_s;
        mod.patterns = {mod.id + u"-*.jar"_s};
        mod.managed = client;
        mod.forceExact = client || n % 2 == 0;
        mod.minVersion = mod.forceExact ? QString() : u"2.0"_s;
        const QString path = QDir(world.setModsDir()).filePath(mod.file);
        write(path, jar(metadata(mod.id, u"2.0"_s,
                                 client ? QJsonObject{{u"breaks"_s, breaks}} : QJsonObject{}),
                        120, sizeOf(n) * 2, quint32(n)));
        mod.sha256 = fileSha256(path);
        world.set.mods.append(mod);
    }
    fillManifestDefaults(world.set);

    const QDir mods(world.modsDir());
    for (int n = 0; n < folderJars; ++n) {
        QString name = u"playermod%1-1.0.jar"_s.arg(n);
        QJsonObject extra{{u"depends"_s, QJsonObject{{u"minecraft"_s, u">=1.21"_s}}}};
        QString id = u"playermod%1"_s.arg(n);
        if (n < setMods) { // an older copy of each set mod
            id = world.set.mods[n].id;
            name = id + u"-1.0.jar"_s;
        } else if (n < 30) {
            name += u".disabled"_s;
        } else if (n < 40) {
            name = u"old/"_s + name;
        } else if (n < 45) {
            extra = {{u"depends"_s, QJsonObject{{u"minecraft"_s, u"1.20.1"_s}}}};
        } else if (n < 48) {
            id = u"optifabric"_s;
        }
        write(mods.filePath(name),
              jar(metadata(id, u"1.0"_s, extra), 20 + n % 200, sizeOf(n), quint32(1000 + n)));
    }
}

} // namespace

int main()
{
    Samples first;
    Samples second;
    qsizetype firstLines = 0;
    qsizetype secondLines = 0;
    for (int round = 0; round < rounds; ++round) {
        World world;
        build(world);
        QElapsedTimer timer;
        timer.start();
        const ModPrepResult prepared =
            prepareGameMods(world.modsDir(), world.set, world.setModsDir());
        first.add(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        const ModPrepResult unchanged =
            prepareGameMods(world.modsDir(), world.set, world.setModsDir());
        second.add(double(timer.nsecsElapsed()) / 1e6);
        if (!prepared.ok || !unchanged.ok)
            qFatal("preparation failed: %s", qPrintable(prepared.error + unchanged.error));
        firstLines = prepared.log.size();
        secondLines = unchanged.log.size();
    }
    std::printf("PREPARE_MODS_BENCH jars=%d set=%d first=%.1f ms (%lld log lines) "
                "second=%.1f ms (%lld log lines) second/first=%.2f\n",
                folderJars, setMods, first.median(), qlonglong(firstLines), second.median(),
                qlonglong(secondLines), second.median() / first.median());
    return 0;
}
