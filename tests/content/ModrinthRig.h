#pragma once

#include "FakeModrinth.h"
#include "FakeServer.h"
#include "TestEnvironment.h"
#include "content/ModrinthService.h"
#include "net/NetworkAccess.h"

#include <QCryptographicHash>
#include <QTest>

// A Modrinth fake on a loopback server, the services redirected to it, and the service under
// test on the launcher's network manager.
struct ModrinthRig {
    TestEnvironment environment;
    FakeServer server;
    FakeModrinth modrinth{server};
    NetworkAccess network;
    ModrinthService service{&network};

    ModrinthRig()
    {
        if (!server.listen())
            qFatal("the fake server does not listen");
        environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
    }

    static QString sha1Of(const QByteArray &bytes)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    }
};
