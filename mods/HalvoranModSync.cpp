#include "HalvoranModSync.h"

#include "ModSetChoice.h"

HalvoranModSync::HalvoranModSync(QNetworkAccessManager *network, const QString &dataDir,
                                 const QString &appSetDir, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_dataDir(dataDir)
    , m_appSetDir(appSetDir)
{
}

QString HalvoranModSync::activeModSetDir(QString *note) const
{
    return chooseModSet(m_appSetDir, m_dataDir, note);
}
