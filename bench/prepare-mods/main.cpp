// Times the mods-folder preparation that runs before every launch: a mods folder of 300 jars
// (the player's own mods, older copies of the set's mods, disabled and nested jars, mods for
// another game version and mods the client cannot run with) and a set of 20 mods. Prints the
// time of the first pass, which puts the set in place; of a second pass in the same process,
// which finds nothing to change and has the jars' metadata from the first; and of that unchanged
// pass in a fresh process, as at the next start of the launcher. Each figure is the median over
// a few freshly built folders.
//
// "--build <folder>" builds one such folder and runs its first pass; "--pass <folder>" then runs
// and times the unchanged pass alone, for a profiler.
#include "../BenchFigures.h"
#include "ZipBuilder.h"
#include "mods/ModPrepResult.h"
#include "mods/ModPreparation.h"
#include "mods/ModsManifest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

constexpr int rounds = 3;
constexpr int freshRunsPerRound = 5;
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

QString modsDirIn(const QString &root)
{
    return QDir(root).filePath(u"game/mods"_s);
}

QString setDirIn(const QString &root)
{
    return QDir(root).filePath(u"set"_s);
}

QString setModsDirIn(const QString &root)
{
    return QDir(setDirIn(root)).filePath(u"mods"_s);
}

QJsonObject manifestEntry(const ModsManifest::Mod &mod)
{
    return {{u"id"_s, mod.id},
            {u"role"_s, mod.role},
            {u"file"_s, mod.file},
            {u"patterns"_s, QJsonArray::fromStringList(mod.patterns)},
            {u"minVersion"_s, mod.minVersion},
            {u"sha256"_s, mod.sha256},
            {u"forceExact"_s, mod.forceExact},
            {u"managed"_s, mod.managed}};
}

// The set as the launcher reads it, from its folder.
ModsManifest loadSet(const QString &root)
{
    ModsManifest set;
    QString error;
    if (!ModsManifest::load(setDirIn(root), &set, &error))
        qFatal("cannot read the set: %s", qPrintable(error));
    return set;
}

struct Pass {
    double ms = 0;
    double cpuMs = 0; // of the whole process, every thread
    qsizetype lines = 0;
};

Pass timedPass(const QString &root, const ModsManifest &set)
{
    const std::clock_t cpuStart = std::clock();
    QElapsedTimer timer;
    timer.start();
    const ModPrepResult result =
        prepareGameMods(modsDirIn(root), set, modSetModsDir(setDirIn(root)));
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double cpuMs = double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC;
    if (!result.ok)
        qFatal("preparation failed: %s", qPrintable(result.error));
    return {ms, cpuMs, result.log.size()};
}

// The unchanged pass in a new process of this program, which starts with nothing remembered.
Pass freshProcessPass(const QString &root)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--pass"_s, root});
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0)
        qFatal("the fresh pass failed: %s", child.readAllStandardError().constData());
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3)
        qFatal("unexpected output of the fresh pass");
    return {figures.at(0).toDouble(), figures.at(1).toDouble(), figures.at(2).toLongLong()};
}

void build(const QString &root)
{
    QJsonArray entries;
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
        const QString path = QDir(setModsDirIn(root)).filePath(mod.file);
        write(path, jar(metadata(mod.id, u"2.0"_s,
                                 client ? QJsonObject{{u"breaks"_s, breaks}} : QJsonObject{}),
                        120, sizeOf(n) * 2, quint32(n)));
        mod.sha256 = fileSha256(path);
        entries.append(manifestEntry(mod));
    }
    write(
        modsManifestPath(setDirIn(root)),
        QJsonDocument(QJsonObject{{u"minecraft"_s, u"1.21.11"_s}, {u"mods"_s, entries}}).toJson());

    const QDir mods(modsDirIn(root));
    for (int n = 0; n < folderJars; ++n) {
        QString name = u"playermod%1-1.0.jar"_s.arg(n);
        QJsonObject extra{{u"depends"_s, QJsonObject{{u"minecraft"_s, u">=1.21"_s}}}};
        QString id = u"playermod%1"_s.arg(n);
        if (n < setMods) { // an older copy of each set mod
            id = n == 0 ? u"halvoran"_s : u"setlib%1"_s.arg(n);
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments.at(1) == "--pass"_L1) {
        const Pass pass = timedPass(arguments.at(2), loadSet(arguments.at(2)));
        std::printf("%.3f %.3f %lld\n", pass.ms, pass.cpuMs, qlonglong(pass.lines));
        return 0;
    }
    // A kept folder after its first pass, for profiling "--pass <folder>" on its own.
    if (arguments.size() == 3 && arguments.at(1) == "--build"_L1) {
        build(arguments.at(2));
        timedPass(arguments.at(2), loadSet(arguments.at(2)));
        return 0;
    }

    Samples first;
    Samples second;
    Samples fresh;
    Samples firstCpu;
    Samples secondCpu;
    Samples freshCpu;
    Pass firstPass;
    Pass secondPass;
    Pass freshPass;
    for (int round = 0; round < rounds; ++round) {
        const QTemporaryDir world;
        build(world.path());
        const ModsManifest set = loadSet(world.path());
        firstPass = timedPass(world.path(), set);
        first.add(firstPass.ms);
        firstCpu.add(firstPass.cpuMs);
        secondPass = timedPass(world.path(), set);
        second.add(secondPass.ms);
        secondCpu.add(secondPass.cpuMs);
        for (int run = 0; run < freshRunsPerRound; ++run) {
            freshPass = freshProcessPass(world.path());
            fresh.add(freshPass.ms);
            freshCpu.add(freshPass.cpuMs);
        }
    }
    std::printf("PREPARE_MODS_BENCH jars=%d set=%d (medians: wall ms / CPU ms)\n", folderJars,
                setMods);
    const auto row = [](const char *name, const Samples &wall, const Samples &cpu, const Pass &pass,
                        const char *note) {
        std::printf("  %-14s %7.1f ms / %7.1f ms CPU  (%lld log lines)%s\n", name, wall.median(),
                    cpu.median(), qlonglong(pass.lines), note);
    };
    row("first", first, firstCpu, firstPass, "");
    row("second", second, secondCpu, secondPass, "");
    row("fresh-process", fresh, freshCpu, freshPass, "  goal <= 30 ms");
    return 0;
}
