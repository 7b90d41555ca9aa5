#pragma once

#include <QObject>
#include <QString>

// The game version of the maker's mod set in use, which the main instance plays until it has
// been resolved itself. Choosing the set in use hashes its jars, so the look-up runs on a worker
// thread; changed() follows when its answer differs from the one before. GUI thread.
class ModSetGameVersion : public QObject
{
    Q_OBJECT

public:
    // The two folders the set in use is chosen from (HalvoranModSync's).
    ModSetGameVersion(QString appSetDir, QString dataDir, QObject *parent = nullptr);
    ~ModSetGameVersion() override;

    // The version known now, empty until the first look-up has ended; starts a look-up when
    // none has been made since the set may have changed. Without a set that verifies, the
    // resolver's default game version (chooseMainInstanceVersions).
    QString value();
    // The set may have changed (a sync ended): the next value() looks again.
    void forget();

Q_SIGNALS:
    void changed();

private:
    QString m_appSetDir;
    QString m_dataDir;
    QString m_version;
    bool m_current = false;
    bool m_lookingUp = false;
};
