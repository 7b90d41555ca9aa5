/*
 * Caches the mod set's game version and looks it up on a worker when value() finds it out of date.
 * Callers get the last known version at once and learn of a different one through changed().
 */
#include "ui/logic/ModSetGameVersion.h"

#include "core/BackgroundTask.h"
#include "ui/logic/MainInstanceVersions.h"

ModSetGameVersion::ModSetGameVersion(QString appSetDir, QString dataDir, QObject *parent)
    : QObject(parent)
    , m_appSetDir(std::move(appSetDir))
    , m_dataDir(std::move(dataDir))
{
}

ModSetGameVersion::~ModSetGameVersion() = default;

QString ModSetGameVersion::value()
{
    if (m_current || m_lookingUp)
        return m_version;
    // Set before the task starts, so calls made meanwhile do not start a second look-up.
    m_lookingUp = true;
    runOnPool<QString>(
        this,
        [appSetDir = m_appSetDir, dataDir = m_dataDir] {
            // The loader override never changes the game version.
            return chooseMainInstanceVersions(QString(), appSetDir, dataDir).gameVersion;
        },
        [this](const QString &version) {
            m_lookingUp = false;
            m_current = true;
            if (version == m_version)
                return;
            // Stored before the signal, so a slot calling value() reads the new version.
            m_version = version;
            Q_EMIT changed();
        });
    return m_version;
}

void ModSetGameVersion::forget()
{
    m_current = false;
}
