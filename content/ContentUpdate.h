#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class TrashMoves;

// Replaces one content file with a newer Modrinth version: fetches the version's primary file
// from the CDN the way installs do (ContentDownload: streamed to ".part" beside the old file,
// capped at its declared size, checked against Modrinth's SHA-1), moves the old file into the
// game folder's trash and renames the new one into place, on a worker and counted among the
// trash moves meanwhile (on another disk the old file is copied). A disabled file stays
// disabled. Whatever fails after the download puts the old file back and removes the ".part", so
// the folder is never left without the mod. GUI thread.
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
    // Asked again once the download is in, right before anything on disk changes.
    using RunningCheck = std::function<bool()>;

    // moves: where the old file's way into the trash is counted; it outlives this.
    ContentUpdate(QNetworkAccessManager *network, TrashMoves &moves, QObject *parent = nullptr);

    // The version's last primary file, else its first; the target beside oldPath.
    static Plan plan(const QString &oldPath, const QJsonObject &version);

    // Starts the update; false with *refusal set when the plan can't be downloaded here (no
    // usable name, or an address outside the CDN), which sends no request. Updates under way
    // end without done when this object is destroyed.
    bool start(const Plan &plan, const QString &gameDir, RunningCheck running, Done done,
               QString *refusal);

private:
    QNetworkAccessManager *m_network;
    TrashMoves &m_moves;
};
