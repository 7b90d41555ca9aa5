/*
 * Puts instances on disk for the window tests: one through the launcher's own creation call, the
 * others as hand-written files in the layout of a previous launcher.
 */
#include "WindowFixtures.h"

#include "InstanceFixtures.h"
#include "core/InstanceCreation.h"

using namespace Qt::StringLiterals;

QString makeOwnInstance(const QString &name, const QString &loaderVersion)
{
    Instances::NewInstance request;
    request.name = name;
    request.mcVersion = u"1.20.1"_s;
    request.loaderVersion = loaderVersion;
    Instances::Info created;
    QString error;
    if (!Instances::create(request, &created, &error))
        qFatal("cannot create %s: %s", qPrintable(name), qPrintable(error));
    return created.id;
}

QString makeOldLauncherFolder(const QString &folder)
{
    const QString instances = folder + u"/instances"_s;
    InstanceFixtures::makeInstance(instances, u"HalvoranClient"_s, "name=Main\n");
    // The folder is called Pack while the name inside is Old Pack, so a test notices when an id
    // and a display name are mixed up.
    const QString pack = InstanceFixtures::makeInstance(
        instances, u"Pack"_s, "[General]\nname=Old Pack\n",
        InstanceFixtures::pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.14.22"_s));
    InstanceFixtures::writeFile(pack + u"/minecraft/saves/World/level.dat"_s, "level");
    InstanceFixtures::makeInstance(
        instances, u"Forged"_s, "[General]\nname=Forged\n",
        InstanceFixtures::pack(u"1.20.1"_s, u"net.minecraftforge"_s, u"47.1.0"_s));
    return pack;
}
