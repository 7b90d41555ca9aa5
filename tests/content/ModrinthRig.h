#pragma once

#include "FakeModrinth.h"
#include "FakeServer.h"
#include "TestEnvironment.h"
#include "content/ModrinthService.h"
#include "net/HttpFetch.h"
#include "net/NetworkAccess.h"
#include "net/RateFloorWindow.h"

#include <QCryptographicHash>
#include <QTcpServer>
#include <QTest>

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
        RateFloorWindow::reset();
    }
    Q_DISABLE_COPY_MOVE(ModrinthRig)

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
