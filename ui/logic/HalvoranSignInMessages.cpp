/*
 * Builds the rich-text messages of a browser sign-in and decides whether a verify address becomes
 * a link. webSignInCodeMessage() parses the address, asks isTrustedVerifyUrl() and puts either an
 * anchor or the bare domain into its text. Codes, addresses and failure texts pass through
 * escapedForHtmlAttribute() before they are inserted.
 */
#include "ui/logic/HalvoranSignInMessages.h"

#include "core/BuiltinSettings.h"
#include "services/StoreApi.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HomeWindow", text);
}

} // namespace

QString makerWebSiteDomain()
{
    return QUrl(BuiltinSettings::makerWebSite()).host();
}

bool isTrustedVerifyUrl(const QUrl &url)
{
    // Text before an "@" is user info, not the host, so an address could show one name and lead to
    // another.
    if (!url.isValid() || !url.userInfo().isEmpty())
        return false;
    const QString host = url.host().toLower();
    const QString domain = makerWebSiteDomain();
    // The added dot keeps the match on a label border: for "a.com", "x.a.com" passes and "xa.com"
    // does not.
    if (url.scheme() == "https"_L1 && (host == domain || host.endsWith(u'.' + domain)))
        return true;
    return storeEndpointOverridden() && BuiltinSettings::isLoopbackHostName(host)
           && (url.scheme() == "https"_L1 || url.scheme() == "http"_L1);
}

QString webSignInOpeningMessage(const QString &provider)
{
    const QString domain = makerWebSiteDomain().toHtmlEscaped();
    if (provider == "email"_L1)
        return tr("Opening %1 to email you a sign-in code…").arg(domain);
    return tr("Opening %1…").arg(domain);
}

QString webSignInCodeMessage(const QString &userCode, const QString &verifyUrl)
{
    const QString domain = makerWebSiteDomain().toHtmlEscaped();
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl url(verifyUrl, QUrl::StrictMode);
    const QString place =
        isTrustedVerifyUrl(url)
            ? u"<a href='%1' style='color:#c4b5fd;'>%2</a>"_s.arg(
                  escapedForHtmlAttribute(url.toString(QUrl::FullyEncoded)), domain)
            : domain;
    return tr("<div style='font-size:22px; font-weight:800; color:#ffffff; letter-spacing:2px;' "
              "align='center'>%1</div><div align='center'>Finish in your browser: check this code "
              "matches on %2 and press <b>Link launcher</b>. This window updates by "
              "itself.</div>")
        .arg(escapedForHtmlAttribute(userCode), place);
}

QString webSignInFailedMessage(const QString &message)
{
    return escapedForHtmlAttribute(message);
}

QString escapedForHtmlAttribute(const QString &text)
{
    // The quote comes second, since toHtmlEscaped() would turn the "&" of "&#39;" into "&amp;".
    return text.toHtmlEscaped().replace(u'\'', "&#39;"_L1);
}
