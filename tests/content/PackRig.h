/*
 * Drives modpack installs against the fake Modrinth and keeps what they report, so that a test can
 * compare it afterwards. A test gets a version object from packVersion(), hands it to install()
 * and receives the outcome; makeInstall() and start() are the same road in two steps, for a test
 * that has to act while the install runs. The callbacks write into the rig's own lists and result,
 * so an install must not outlive the rig that made it. The folder and request queries then show
 * what an install left behind or asked for.
 */
#pragma once

#include "InstanceFixtures.h"
#include "ModrinthRig.h"
#include "PackArchive.h"
#include "content/ModpackInstall.h"
#include "core/Instances.h"
#include "core/Paths.h"
#include "game/FabricProfile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <optional>

// A Modrinth fake serving modpacks and the Fabric loaders they name, the data folder set up for
// new instances, and the installs' progress, icons and end recorded.
struct PackRig : ModrinthRig {
    QStringList progress;
    // Pairs of icon address and target path, in the order the installs asked for them; the rig
    // fetches nothing itself.
    QList<std::pair<QString, QString>> icons;
    struct Result {
        bool created = false;
        QString message;
        Instances::Info instance;
    };
    // Empty until the install's end callback has run, which is what install() waits for.
    std::optional<Result> result;

    // The base class already has the server listening here, so the loader lists can be served at
    // once.
    PackRig()
    {
        Paths::setDataDir(environment.dataDir());
        serveLoaders(QStringLiteral("1.21.11"),
                     {QStringLiteral("0.19.5"), QStringLiteral("0.16.9")});
        serveLoaders(QStringLiteral("9.9.9"), {});
    }

    // The Fabric loaders the fake knows for a game version; none: a version Fabric lacks.
    void serveLoaders(const QString &gameVersion, const QStringList &loaders)
    {
        QJsonArray list;
        for (const QString &loader : loaders)
            list.append(QJsonObject{
                {QStringLiteral("loader"), QJsonObject{{QStringLiteral("version"), loader},
                                                       {QStringLiteral("stable"), true}}}});
        // The path comes from the launcher's own URL builder, so the fake answers where
        // FabricProfile asks and the test spells out no address.
        server.serve(FabricProfile::loaderListUrl(gameVersion).path(),
                     FakeReply::ok(QJsonDocument(list).toJson()));
    }

    std::unique_ptr<ModpackInstall> makeInstall(const ModpackInstall::Timings &timings = {})
    {
        auto install = std::make_unique<ModpackInstall>(
            &network, ModpackInstall::Host{.progress = [this](const QString &line, int,
                                                              int) { progress.append(line); },
                                           .saveIcon =
                                               [this](const QString &url, const QString &path) {
                                                   icons.append({url, path});
                                               }});
        install->setTimings(timings);
        return install;
    }

    // Drops the last outcome first, so that a second install on the same rig isn't taken as ended
    // before it has run.
    void start(ModpackInstall &install, const QJsonObject &version, const QJsonObject &withHit)
    {
        result.reset();
        install.start(
            withHit, version,
            [this](bool created, const QString &message, const Instances::Info &instance) {
                result = Result{created, message, instance};
            });
    }

    // The project id matches the one packVersion() registers its versions under. The icon address
    // need not answer, since saveIcon only records it.
    static QJsonObject hit(const QString &title = QStringLiteral("Generated"))
    {
        return {{QStringLiteral("_type"), QStringLiteral("modpack")},
                {QStringLiteral("project_id"), QStringLiteral("PACK1")},
                {QStringLiteral("slug"), QStringLiteral("generated-pack")},
                {QStringLiteral("title"), title},
                {QStringLiteral("icon_url"), QStringLiteral("http://127.0.0.1:1/icon.png")}};
    }

    QJsonObject packVersion(const QByteArray &pack,
                            const QString &fileName = QStringLiteral("pack.mrpack"))
    {
        return modrinth.addModpackVersion(QStringLiteral("PACK1"), QStringLiteral("v1"), fileName,
                                          pack);
    }

    QString packHost(const QString &host, const QString &path, const QByteArray &bytes)
    {
        return modrinth.servePackHostFile(host, path, bytes);
    }

    // Runs one install to its end with the event loop spinning. After 30 seconds without an end it
    // stops the whole test program. The outcome is copied out, and the install object is gone on
    // return.
    Result install(const QJsonObject &version, const QJsonObject &withHit = hit(),
                   const ModpackInstall::Timings &timings = {})
    {
        const std::unique_ptr<ModpackInstall> install = makeInstall(timings);
        start(*install, version, withHit);
        if (!QTest::qWaitFor([this] { return result.has_value(); }, 30000))
            qFatal("the pack install never ended");
        return *result;
    }

    QStringList workFolders() const
    {
        // Hidden is needed because names with a leading dot are left out of a Unix listing
        // otherwise.
        return QDir(Instances::instancesDir())
            .entryList({QStringLiteral(".mrpack-*")}, QDir::Dirs | QDir::Hidden);
    }

    QStringList partFiles() const
    {
        // Matches the text anywhere in a listed path, not just at its end.
        return InstanceFixtures::filesBelow(Instances::instancesDir())
            .filter(QStringLiteral(".part"));
    }

    qsizetype packHostRequests() const
    {
        qsizetype count = 0;
        for (const FakeRequest &request : server.requests())
            count += request.path.startsWith(QLatin1StringView("/pack-hosts/")) ? 1 : 0;
        return count;
    }

    static QJsonObject withDependencies(const QString &game, const QString &loader)
    {
        // The insert replaces the whole dependencies object of the ready-made index, so just these
        // two entries remain in it.
        QJsonObject index = PackArchive::fabricIndex();
        index.insert(QStringLiteral("dependencies"),
                     QJsonObject{{QStringLiteral("minecraft"), game},
                                 {QStringLiteral("fabric-loader"), loader}});
        return index;
    }
};
