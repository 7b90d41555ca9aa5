/*
 * Locates the feed, reads its JSON into an Offer and judges that offer. parse reports no errors:
 * missing fields come out as 0 or empty, and isTrusted turns down an offer without a hash by its
 * length. address and isOverridden read the same variable, so they agree as long as it does not
 * change between the calls.
 */
#include "ui/logic/UpdateFeed.h"

#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace UpdateFeed {

namespace {

    constexpr qsizetype sha256HexLength = 64;

} // namespace

QUrl address()
{
    const QString overridden = qEnvironmentVariable(EnvironmentVariables::windowsFeed);
    if (!overridden.isEmpty())
        return QUrl::fromUserInput(overridden);
    return QUrl(BuiltinSettings::address(BuiltinSettings::Role::UpdateFeed));
}

bool isOverridden()
{
    return !qEnvironmentVariable(EnvironmentVariables::windowsFeed).isEmpty();
}

Offer parse(const QByteArray &body)
{
    const QJsonObject feed = QJsonDocument::fromJson(body).object();
    Offer offer;
    // toInt gives 0 for strings, fractions and numbers beyond an int.
    offer.build = feed.value("build"_L1).toInt(0);
    offer.version = feed.value("version"_L1).toString();
    offer.url = QUrl(feed.value("url"_L1).toString(), QUrl::TolerantMode);
    offer.sha256 = feed.value("sha256"_L1).toString().toLower();
    return offer;
}

bool isTrusted(const Offer &offer, bool feedOverridden)
{
    if (offer.sha256.size() != sha256HexLength)
        return false;
    if (feedOverridden && offer.url.isLocalFile())
        return true;
    const QString host = offer.url.host(QUrl::FullyDecoded).toLower();
    const QString domain = BuiltinSettings::makerWebDomain();
    // The leading dot makes the suffix match whole labels only: for example.org, "cdn.example.org"
    // passes and "myexample.org" does not.
    const QString subDomainSuffix = u'.' + domain;
    return offer.url.scheme() == "https"_L1 && (host == domain || host.endsWith(subDomainSuffix));
}

} // namespace UpdateFeed
