#pragma once

#include <QByteArray>
#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// A private world for one test: a temporary folder holding APPDATA, HOME, the XDG config and
// cache folders and a data folder, set in this process's environment (and handed to child
// processes) for as long as the object lives. The previous values come back on destruction.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    QString root() const;
    // root() + "/" + relative
    QString path(const QString &relative) const;
    // A data folder for the launcher's --dir; not created until used.
    QString dataDir() const;
    // The folder APPDATA points at.
    QString appDataDir() const;

    // Writes a file below root(), creating its folders; fails the test when it cannot.
    QString writeFile(const QString &relative, const QByteArray &content) const;

    // This process's environment with the isolated values, for child processes.
    QProcessEnvironment processEnvironment() const;

    // Sets or unsets a variable for the life of this object; the old value comes back after.
    void set(const char *name, const QByteArray &value);
    void unset(const char *name);

private:
    void remember(const char *name);

    QTemporaryDir m_root;
    QHash<QByteArray, std::optional<QByteArray>> m_saved;
};
