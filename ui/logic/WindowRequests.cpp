/*
 * Builds network requests whose User-Agent, redirect policy and time-out are set in one place, so
 * that callers need not repeat them.
 */
#include "ui/logic/WindowRequests.h"

#include "core/BuiltinSettings.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr int transferTimeoutMs = 30000;

} // namespace

QString windowUserAgent()
{
    // host() keeps just the domain of the web address, without scheme or path.
    return u"halvoranclient/HalvoranLauncher/Build1-%1 (%2)"_s.arg(BuiltinSettings::buildNumber())
        .arg(QUrl(BuiltinSettings::makerWebSite()).host());
}

QNetworkRequest windowRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setRawHeader("User-Agent", windowUserAgent().toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}
