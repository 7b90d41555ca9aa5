/*
 * Starts the fake server, then hands its base address to the launcher's code through the
 * environment and makes the test's own folder the data folder.
 */
#include "ServiceWorld.h"

#include "core/Paths.h"

ServiceWorld::ServiceWorld()
    : m_listening(server.listen())
{
    environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toEncoded());
    Paths::setDataDir(environment.dataDir());
}

QString ServiceWorld::data(const QString &relative) const
{
    return Paths::dataDir() + u'/' + relative;
}

QStringList ServiceWorld::requestedPaths() const
{
    QStringList paths;
    for (const FakeRequest &request : server.requests())
        paths.append(request.path);
    return paths;
}
