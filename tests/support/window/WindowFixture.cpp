#include "WindowFixture.h"

#include "InstanceFixtures.h"
#include "core/Accounts.h"
#include "core/InstanceCreation.h"
#include "core/Paths.h"
#include "core/Settings.h"
#include "ui/window/HomeWindow.h"

#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

WindowFixture::WindowFixture()
    : WindowFixture(Options())
{
}

WindowFixture::WindowFixture(const Options &options)
{
    environment.set("HALVORAN_SERVICES_BASE", options.servicesBase.toUtf8());
    if (options.mock)
        environment.set("HALVORAN_MOCK", "1");
    else
        environment.unset("HALVORAN_MOCK");
    // The folder must be chosen before the settings are loaded, or they would be read from another
    // place.
    QVERIFY(Paths::setDataDir(environment.dataDir()));
    Settings::load();
}

void signInAs(HomeWindow &window, const QList<Account> &accounts)
{
    QString error;
    // The accounts are stored before one is made active, and a failed save skips the second step.
    // The list must not be empty, since its first entry is taken.
    if (!Accounts::save(accounts, &error) || !Settings::setActiveAccount(accounts.first().uuid, &error))
        qFatal("signInAs: %s", qPrintable(error));
    // The controller rereads the store first, so the refreshed interface shows the new accounts.
    window.accountsController().reload();
    window.refreshAccountUi();
}

void addStandInRun(HomeWindow &window, const QString &instanceId)
{
    auto run = std::make_unique<RunningGame>();
    run->instanceId = instanceId;
    window.games().add(std::move(run));
}

QStringList consoleLines(const QTextDocument *document)
{
    // Empty lines are dropped, so indexes count only lines with text.
    return document->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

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
    const QString pack = InstanceFixtures::makeInstance(
        instances, u"Pack"_s, "[General]\nname=Old Pack\n",
        InstanceFixtures::pack(u"1.20.1"_s, u"net.fabricmc.fabric-loader"_s, u"0.14.22"_s));
    InstanceFixtures::writeFile(pack + u"/minecraft/saves/World/level.dat"_s, "level");
    InstanceFixtures::makeInstance(
        instances, u"Forged"_s, "[General]\nname=Forged\n",
        InstanceFixtures::pack(u"1.20.1"_s, u"net.minecraftforge"_s, u"47.1.0"_s));
    return pack;
}
