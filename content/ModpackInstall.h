#pragma once

#include "content/ContentDownload.h"
#include "content/ModpackIndex.h"
#include "core/InstanceRecord.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class PackWorkFolder;
class QNetworkAccessManager;

// Turns a Modrinth modpack version into a new instance: fetches the ".mrpack" from the CDN into
// a work folder (PackWorkFolder), accepts only a Fabric pack, creates the instance through the
// store, has its picture saved as the icon, fetches the pack's files one at a time from the
// allowed hosts (each hash-checked, size-capped and streamed to ".part"), unpacks the override
// folders off the GUI thread, and removes the work folder. Files that fail are counted, never
// left half-written; the instance stays even when some fail.
//
// One object per install, owned by whoever starts it; GUI thread. done runs exactly once from
// the event loop unless the object is destroyed first.
class ModpackInstall : public QObject
{
public:
    struct Host {
        // The task bar: total 0 shows a busy bar; an empty line hides it.
        std::function<void(const QString &line, int done, int total)> progress;
        // Saves the picture at iconUrl as the new instance's icon file, whenever it arrives.
        std::function<void(const QString &iconUrl, const QString &iconPath)> saveIcon;
    };

    // created: the instance exists (message "Created %1", perhaps with failed files); else
    // message says why nothing was made.
    using Done = std::function<void(bool created, const QString &message,
                                    const Instances::Info &instance)>;

    ModpackInstall(QNetworkAccessManager *network, Host host, QObject *parent = nullptr);
    ~ModpackInstall() override;

    // hit: the search hit ("title", "slug", "icon_url"); version: the chosen Modrinth version.
    void start(const QJsonObject &hit, const QJsonObject &version, Done done);

private:
    void onPackSaved();
    void createInstance(const ModpackIndex &index);
    void fetchNext();
    void finishFiles();
    void fail(const QString &message);
    void removeWorkFolder();
    void replaceDownload();

    QNetworkAccessManager *m_network;
    Host m_host;
    Done m_done;
    QString m_title;
    QJsonObject m_hit;
    std::unique_ptr<PackWorkFolder> m_work;
    QPointer<ContentDownload> m_download; // a child
    Instances::Info m_instance;
    QList<ModpackIndex::Job> m_jobs;
    int m_next = 0;
    int m_failed = 0;
};
