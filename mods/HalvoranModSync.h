#pragma once

#include <QObject>
#include <QString>

class QNetworkAccessManager;

// Keeps the maker's mod set current and tells which set folder is in use. The main window owns
// the one instance; GUI thread only.
class HalvoranModSync : public QObject
{
    Q_OBJECT

public:
    // network is the window's manager and is not owned; dataDir is the data folder and
    // appSetDir the set folder beside the program.
    HalvoranModSync(QNetworkAccessManager *network, const QString &dataDir,
                    const QString &appSetDir, QObject *parent = nullptr);

    // The folder of the set to use now (chooseModSet), empty when no set verifies; note, when
    // given, receives why a set was passed over. Reads the disk afresh; safe during a sync.
    QString activeModSetDir(QString *note = nullptr) const;

private:
    QNetworkAccessManager *m_network;
    QString m_dataDir;
    QString m_appSetDir;
};
