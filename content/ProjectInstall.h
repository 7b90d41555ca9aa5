#pragma once

#include "content/ModrinthService.h"
#include "core/InstanceRecord.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class ContentDownload;
class QNetworkAccessManager;
struct ContentServices;

// Installs one Modrinth project from a search hit into an instance: asks Modrinth for the
// project's versions, takes the first that fits the instance's game version and the kind's
// loaders, takes that version's primary file, and, unless the instance has it already, fetches
// it into the kind's folder (a data pack into a world the player picks) through ContentDownload:
// hash-checked, streamed to ".part" and renamed only while the instance's game still isn't
// running. The installed index learns the file. A modpack stops after the version choice and is
// handed on.
//
// One object per install, owned by whoever starts it; GUI thread. done runs exactly once from the
// event loop, unless the object is destroyed first.
class ProjectInstall : public QObject
{
public:
    struct Host {
        std::function<bool(const QString &instanceId)> isRunning; // a game runs or is starting
        // The task bar; an empty line hides it.
        std::function<void(const QString &line)> progress;
        // Data packs: the player picks one of worlds (newest first); chosen gets the world, or
        // an empty text when the choice was dismissed.
        std::function<void(const QString &title, const QStringList &worlds,
                           std::function<void(const QString &world)> chosen)>
            chooseWorld;
    };

    enum class End {
        Failed,           // message says why; nothing was written
        Installed,        // the file is in place
        AlreadyInstalled, // nothing was fetched
        Dismissed,        // the world menu closed without a choice; no message
        ModpackChosen,    // version holds the pack's version for the modpack install
    };
    using Done = std::function<void(End end, const QString &message, const QJsonObject &version)>;

    ProjectInstall(ContentServices &services, QNetworkAccessManager *network, Host host,
                   QObject *parent = nullptr);
    ~ProjectInstall() override;

    // Why an install of hit into target may not start, checked in this order (busy first, for
    // every kind); empty when it may.
    static QString refusal(const QJsonObject &hit, const Instances::Info &target, bool busy,
                           bool running);
    // The first version whose loaders (or pack loaders) hold one of the kind's and whose game
    // versions hold gameVersion (any for a modpack or an empty gameVersion); empty when none.
    static QJsonObject chooseVersion(const QJsonArray &versions, const QString &projectType,
                                     const QString &gameVersion);
    // The world folders in gameDir's "saves", newest first.
    static QStringList worldsNewestFirst(const QString &gameDir);

    // target: a copy taken when Install was pressed; gameVersion: the one it plays.
    void start(const QJsonObject &hit, const Instances::Info &target, const QString &gameVersion,
               Done done);

private:
    void onVersions(const RequestOutcome &outcome, const QJsonArray &versions);
    void withIndex(std::function<void()> next);
    void chooseDestination();
    void download(const QString &folder);
    void finish(End end, const QString &message, const QJsonObject &version = {});

    ContentServices &m_services;
    QNetworkAccessManager *m_network;
    Host m_host;
    Done m_done;
    QJsonObject m_hit;
    QString m_kind;
    QString m_title;
    Instances::Info m_target;
    QString m_gameVersion;
    QJsonObject m_file;
    QString m_fileName;
    QPointer<ContentDownload> m_download; // a child
};
