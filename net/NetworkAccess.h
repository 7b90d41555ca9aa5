#pragma once

#include <QNetworkAccessManager>

// The launcher's network manager. While HALVORAN_SERVICES_BASE redirects the services to a
// loopback fake, it refuses every request to a host that is not this machine, so a test run or
// benchmark cannot reach the internet through an address someone forgot to route. The refused
// request fails at once with a host-not-found error. Same thread rules as QNetworkAccessManager.
class NetworkAccess : public QNetworkAccessManager
{
public:
    explicit NetworkAccess(QObject *parent = nullptr);

    // True when a request to url would be refused right now.
    static bool refuses(const QUrl &url);

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;
};
