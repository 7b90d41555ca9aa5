/*
 * Decides from the address alone whether a picture may be fetched, and the order of the checks
 * matters. An address below the services base is accepted first, so the https and local-host rules
 * don't apply to it. Other addresses need https and no user info, and then their host is judged as
 * a number or as a name.
 */
#include "net/WebPictureAddress.h"

#include "core/BuiltinSettings.h"

#include <QHostAddress>
#include <QUrl>

#include <array>

using namespace Qt::StringLiterals;

namespace {

bool isBelowServicesBase(const QUrl &url)
{
    const std::optional<QUrl> base = BuiltinSettings::servicesBase();
    return base && url.scheme() == base->scheme() && url.host() == base->host()
           && url.port() == base->port() && url.path().startsWith(base->path());
}

bool isLocalNetworkAddress(QHostAddress address)
{
    bool mapped = false;
    if (const quint32 v4 = address.toIPv4Address(&mapped); mapped)
        address = QHostAddress(v4);
    static const std::array<std::pair<QHostAddress, int>, 6> localRanges{{
        {QHostAddress(u"0.0.0.0"_s), 8},
        {QHostAddress(u"10.0.0.0"_s), 8},
        {QHostAddress(u"100.64.0.0"_s), 10},
        {QHostAddress(u"172.16.0.0"_s), 12},
        {QHostAddress(u"192.168.0.0"_s), 16},
        {QHostAddress(u"fec0::"_s), 10},
    }};
    for (const auto &[network, prefix] : localRanges)
        if (address.isInSubnet(network, prefix))
            return true;
    return address.isLoopback() || address.isLinkLocal() || address.isUniqueLocalUnicast()
           || address.isMulticast() || address.isBroadcast() || address.isNull()
           || address == QHostAddress::AnyIPv6;
}

bool isLocalHostName(const QString &host)
{
    const QString lower = host.toLower();
    return BuiltinSettings::isLoopbackHostName(lower) || lower.endsWith(".localhost"_L1)
           || lower.endsWith(".local"_L1);
}

} // namespace

bool isFetchableWebPicture(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (isBelowServicesBase(url))
        return true;
    if (url.scheme() != "https"_L1 || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host();
    const QHostAddress numeric(host);
    // A null address means the host is a name, not a number.
    if (!numeric.isNull())
        return !isLocalNetworkAddress(numeric);
    return !isLocalHostName(host);
}
