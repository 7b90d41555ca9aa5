#pragma once

#include "core/OwnedWorkFolder.h"

#include <QString>

#include <memory>

// The work folder of one modpack install, "instances/.mrpack-<local time>" of the data folder
// (the dot keeps it out of the instance list). It holds a lock while its install runs, so the
// next start of the launcher can tell a folder left by an ended process from one in use and
// remove it. GUI thread, except removeLeftovers().
class PackWorkFolder
{
public:
    // Makes a fresh folder in instancesDir and locks it; null when either fails, with what the
    // file system said in error, when given.
    static std::unique_ptr<PackWorkFolder> create(const QString &instancesDir,
                                                  QString *error = nullptr);

    // Removes every ".mrpack-" folder in instancesDir whose lock no live process holds. Blocks;
    // any thread.
    static void removeLeftovers(const QString &instancesDir);

    explicit PackWorkFolder(const QString &path);
    QString path() const { return m_folder.path(); }
    // Releases the lock; the folder is then the caller's to remove (removeTree).
    void release();

private:
    OwnedWorkFolder m_folder;
};
