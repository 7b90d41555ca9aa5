#pragma once

#include <QLatin1StringView>
#include <QLockFile>
#include <QString>

// A hidden folder a process fills before it moves the result into place (a copy of an old
// instance, a modpack install). It holds a lock file while its owner works in it, so a later start
// of the launcher can tell a folder left by a process that ended from one still in use by another
// launcher, and remove only the first. One thread at a time; removeUnowned on any thread.
class OwnedWorkFolder
{
public:
    explicit OwnedWorkFolder(const QString &path);
    ~OwnedWorkFolder();

    OwnedWorkFolder(const OwnedWorkFolder &) = delete;
    OwnedWorkFolder &operator=(const OwnedWorkFolder &) = delete;

    // Makes the folder and takes its lock; false when either fails (the folder is then removed)
    // with what the file system said in error, when given.
    bool make(QString *error = nullptr);
    QString path() const { return m_path; }
    // Gives the lock up and removes its file; the folder is then the caller's to move or remove.
    void release();

    // Removes every folder in parent whose name starts with prefix and whose lock no live process
    // holds, also one that never had a lock. Blocks.
    static void removeUnowned(const QString &parent, QLatin1StringView prefix);

private:
    QString m_path;
    QLockFile m_lock;
};
