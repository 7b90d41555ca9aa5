#pragma once

#include "FakeModrinth.h"
#include "FakeServer.h"
#include "ShortRateFloorWindow.h"
#include "TestEnvironment.h"
#include "content/ModrinthService.h"
#include "net/HttpFetch.h"
#include "net/NetworkAccess.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTest>

#include <optional>

// A Modrinth fake on a loopback server, the services redirected to it, and the service under
// test on the launcher's network manager.
struct ModrinthRig {
    TestEnvironment environment;
    FakeServer server;
    FakeModrinth modrinth{server};
    NetworkAccess network;
    ModrinthService service{&network};
    // The retry notices told through the process-wide hook, as the console gets them.
    QStringList notices;
    // Held by shortenLimits().
    std::optional<ShortRateFloorWindow> floorWindow;

    ModrinthRig()
    {
        if (!server.listen())
            qFatal("the fake server does not listen");
        environment.set("HALVORAN_SERVICES_BASE", server.baseUrl().toString().toUtf8());
        setRetryNoticeHook([this](const QString &notice) { notices.append(notice); });
    }
    ~ModrinthRig()
    {
        setRetryNoticeHook({});
        setFetchTimings({});
    }
    Q_DISABLE_COPY_MOVE(ModrinthRig)

    // Short limits, so that a silent or trickling answer ends within seconds. A trickling
    // attempt is judged by the floor well within the silence limit, so that no attempt the
    // retry rule lets start runs into the give-up time.
    void shortenLimits()
    {
        floorWindow.emplace(500);
        setFetchTimings(
            {.transferTimeoutMs = 1500, .silenceNoticeMs = 5000, .giveUpAfterMs = 3000});
    }

    // Points the services at a port nothing listens on: Modrinth can't be reached.
    void servicesUnreachable()
    {
        QTcpServer closed;
        if (!closed.listen(QHostAddress::LocalHost))
            qFatal("no free port");
        QUrl base = server.baseUrl();
        base.setPort(closed.serverPort());
        closed.close();
        environment.set("HALVORAN_SERVICES_BASE", base.toString().toUtf8());
    }

    static QString sha1Of(const QByteArray &bytes)
    {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
    }
};
