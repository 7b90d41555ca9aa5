/*
 * Decides which store address is used and which store links may be opened. An accepted environment
 * override goes before the built-in address, and the page address is derived from whichever won.
 * The override is read again on each call, so the functions here keep no copy of it.
 */
#include "services/StoreApi.h"

#include "core/BuiltinSettings.h"
#include "core/EnvironmentVariables.h"

#include <QDebug>

#include <atomic>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr auto apiSuffix = "/api/stripe"_L1;

bool isHttpToThisMachine(const QUrl &url)
{
    return url.scheme() == "http"_L1 && BuiltinSettings::isLoopbackHostName(url.host());
}

std::optional<QString> acceptedStoreApiOverride()
{
    const QString value = qEnvironmentVariable(EnvironmentVariables::storeApi);
    if (value.isEmpty())
        return std::nullopt;
    const QUrl url(value, QUrl::TolerantMode);
    // An address with a user name or password in it is refused too.
    const bool accepted = url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty()
                          && (url.scheme() == "https"_L1 || isHttpToThisMachine(url));
    if (accepted)
        return value;
    static std::atomic<bool> warned{false};
    // exchange lets only the first caller warn, even when several threads arrive together.
    if (!warned.exchange(true))
        qWarning("WALLET HALVORAN_STORE_API ignored: only https, or http to this machine, is "
                 "accepted");
    return std::nullopt;
}

} // namespace

QString storeApiBase()
{
    if (std::optional<QString> override = acceptedStoreApiOverride())
        return *override;
    return BuiltinSettings::address(BuiltinSettings::Role::StoreApi);
}

QString storePageUrl()
{
    const QString base = storeApiBase();
    // A base ending in "/shop/api/stripe" gives "/shop/store/"; without that suffix the whole path
    // is dropped, so "/v2" gives "/store/".
    if (base.endsWith(apiSuffix))
        return base.chopped(apiSuffix.size()) + u"/store/"_s;
    const QUrl url(base, QUrl::TolerantMode);
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                        | QUrl::RemoveUserInfo)
               .toString()
           + u"/store/"_s;
}

bool storeEndpointOverridden()
{
    return acceptedStoreApiOverride().has_value() || BuiltinSettings::servicesBase().has_value();
}

bool isOpenableStoreUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // Plain http needs both a loopback host and an overridden endpoint.
    return url.scheme() == "https"_L1 || (isHttpToThisMachine(url) && storeEndpointOverridden());
}
