#pragma once

#include "platform/Platform.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <functional>

// The launcher's own trash folder of one game folder, ".halvoran-trash": removed content and the
// files an update replaced are moved into a sub-folder named after the second of the move
// ("yyyyMMdd-HHmmss", local time), never deleted. Not the system's recycle bin. GUI thread or
// any single thread.
class ContentTrash
{
    Q_DECLARE_TR_FUNCTIONS(ContentTrash)

public:
    using Clock = std::function<QDateTime()>;

    explicit ContentTrash(QString gameDir, Clock clock = &QDateTime::currentDateTime);

    // The stamp folder a move made now would use.
    QString stampFolder() const;

    // Renames path (a file or a folder) into the stamp folder under its own name; never
    // overwrites. movedTo receives the new path on success; on failure error, when given, a
    // short reason for the player. stopAsked may end a copy to another disk midway
    // (Platform::moveEntry), which leaves path as it was.
    bool moveIn(const QString &path, QString *movedTo = nullptr, QString *error = nullptr,
                const Platform::StopAsked &stopAsked = {}) const;

    // Moves a file that moveIn took back to original, never over anything there. On failure
    // error, when given, says for the player why and where the file stays.
    static bool moveBack(const QString &trashed, const QString &original, QString *error = nullptr);

private:
    QString m_gameDir;
    Clock m_clock;
};

// The trash folder of gameDir, which holds the stamp folders.
QString trashFolder(const QString &gameDir);

// The stamp of trash folders and other time-named work folders, from the local time.
QString trashStamp(const QDateTime &at = QDateTime::currentDateTime());
