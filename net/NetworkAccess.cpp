/*
 * While a services base is set, answers a request for a host other than this machine with a reply
 * that fails; other requests go on to Qt. createRequest() puts the request's URL to refuses()
 * before Qt sees it. A RefusedReply reports its error through the usual reply signals, so callers
 * handle it like a failed connection.
 */
#include "net/NetworkAccess.h"

#include "core/BuiltinSettings.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// A reply that never touches the network: it fails on the next pass of the event loop, as a
// real reply to an unknown host would.
class RefusedReply : public QNetworkReply
{
public:
    RefusedReply(QNetworkAccessManager::Operation op, const QNetworkRequest &request,
                 QObject *parent)
        : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(op);
        open(QIODevice::ReadOnly);
        const QString text = u"Refused %1: only this machine is reachable while "
                             "HALVORAN_SERVICES_BASE is set"_s.arg(request.url().host());
        setError(QNetworkReply::HostNotFoundError, text);
        // Deferred because the caller can connect to the signals only once it holds the reply.
        // With the reply as context, deleting it first cancels the call.
        QTimer::singleShot(0, this, [this, text] {
            Q_EMIT errorOccurred(QNetworkReply::HostNotFoundError);
            setFinished(true);
            Q_EMIT finished();
        });
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return 0; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
};

} // namespace

NetworkAccess::NetworkAccess(QObject *parent)
    : QNetworkAccessManager(parent)
{
}

bool NetworkAccess::refuses(const QUrl &url)
{
    if (!BuiltinSettings::servicesBase())
        return false;
    if (url.isLocalFile() || url.scheme() == "data"_L1 || url.scheme() == "qrc"_L1)
        return false;
    const QString host = url.host();
    return !BuiltinSettings::isLoopbackHostName(host) && !QHostAddress(host).isLoopback();
}

QNetworkReply *NetworkAccess::createRequest(Operation op, const QNetworkRequest &request,
                                            QIODevice *outgoingData)
{
    if (refuses(request.url()))
        return new RefusedReply(op, request, this);
    return QNetworkAccessManager::createRequest(op, request, outgoingData);
}
