/*
 * Points this process's environment variables at folders below a temporary root and later puts the
 * old values back. The constructor, set and unset go through remember before they change a
 * variable, so m_saved holds what the destructor has to restore.
 */
#include "TestEnvironment.h"

#include "InstanceFixtures.h"

#include <QFile>

using namespace Qt::StringLiterals;

TestEnvironment::TestEnvironment()
{
    if (!m_root.isValid())
        qFatal("cannot create a temporary test folder");
    for (const auto &[name, folder] : {std::pair{"APPDATA", "appdata"},
                                       {"HOME", "home"},
                                       {"XDG_CONFIG_HOME", "home/.config"},
                                       {"XDG_CACHE_HOME", "home/.cache"},
                                       {"XDG_DATA_HOME", "home/.local/share"}}) {
        const QString absolute = path(QString::fromLatin1(folder));
        InstanceFixtures::makeDir(absolute);
        set(name, QFile::encodeName(absolute));
    }
}

TestEnvironment::~TestEnvironment()
{
    // A variable that was not set before is unset again; giving it an empty value instead would
    // leave it set.
    for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

QString TestEnvironment::root() const
{
    return m_root.path();
}

QString TestEnvironment::path(const QString &relative) const
{
    return m_root.path() + u'/' + relative;
}

QString TestEnvironment::dataDir() const
{
    return path(u"data"_s);
}

QString TestEnvironment::appDataDir() const
{
    return path(u"appdata"_s);
}

QString TestEnvironment::writeFile(const QString &relative, const QByteArray &content) const
{
    return InstanceFixtures::writeFile(path(relative), content);
}

QProcessEnvironment TestEnvironment::processEnvironment() const
{
    return QProcessEnvironment::systemEnvironment();
}

void TestEnvironment::set(const char *name, const QByteArray &value)
{
    remember(name);
    qputenv(name, value);
}

void TestEnvironment::unset(const char *name)
{
    remember(name);
    qunsetenv(name);
}

// Has to run before the variable changes. Just the first call for a name stores a value: when a
// test sets HOME after the constructor did, the entry still holds the value from before this
// object, not the temporary folder.
void TestEnvironment::remember(const char *name)
{
    if (m_saved.contains(name))
        return;
    m_saved.insert(name,
                   qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
}
