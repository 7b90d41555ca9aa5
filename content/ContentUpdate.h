#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class ModrinthService;

// Replaces one content file with a newer Modrinth version: downloads the version's primary file
// from the CDN, checks it against Modrinth's SHA-1, writes it beside the old file as ".part",
// moves the old file into the game folder's trash and renames the new one into place. A disabled
// file stays disabled. Whatever fails after the download puts the old file back and removes the
// ".part", so the folder is never left without the mod. GUI thread; the file work runs on a
// worker.
class ContentUpdate : public QObject
{
public:
    struct Plan {
        QJsonObject file; // the chosen entry of the version's "files"
        QString name;     // its file name, made safe; empty when unusable
        QString oldPath;
        QString target; // where the new file goes, with ".disabled" for a disabled old file
    };

    // Called once: ok and "Updated to %1", or not ok and the reason, both for a toast.
    using Done = std::function<void(bool ok, const QString &message)>;
    // Asked again once the download is in, before anything on disk changes.
    using RunningCheck = std::function<bool()>;

    ContentUpdate(ModrinthService &service, QObject *parent = nullptr);

    // The version's last primary file, else its first; the target beside oldPath.
    static Plan plan(const QString &oldPath, const QJsonObject &version);

    // Starts the update; false with *refusal set when the plan can't be downloaded here (no
    // usable name, or an address outside the CDN), which sends no request.
    bool start(const Plan &plan, const QString &gameDir, RunningCheck running, Done done,
               QString *refusal);

private:
    void install(const Plan &plan, const QString &gameDir, const QByteArray &body,
                 RunningCheck running, Done done);

    ModrinthService &m_service;
};
