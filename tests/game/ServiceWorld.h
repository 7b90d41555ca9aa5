#pragma once

#include "FakeServer.h"
#include "InstanceFixtures.h"
#include "TestEnvironment.h"

#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>

// One test's private world for the game pipeline: an isolated environment whose data folder is
// the launcher's, and a FakeServer that every built-in service address leads to
// (HALVORAN_SERVICES_BASE). Check listening() before use.
class ServiceWorld
{
public:
    ServiceWorld();

    bool listening() const { return m_listening; }
    // The data folder's path of relative.
    QString data(const QString &relative) const;
    // The paths asked of the server, in order.
    QStringList requestedPaths() const;

    TestEnvironment environment;
    FakeServer server;
    QNetworkAccessManager manager;

private:
    bool m_listening = false;
};

using InstanceFixtures::filesBelow;
