#pragma once

#include <QString>
#include <QUrl>

// The rich-text messages the window writes into the web-account sheet during a sign-in. Every
// text that came from the store is HTML-escaped. Translated under "HomeWindow". GUI thread only.

// The maker's web-site domain, as the messages name it.
QString makerWebSiteDomain();

// Whether the store's verify page may be shown as a link: https on the maker's domain (or one of
// its subdomains), or this machine while the store endpoint is overridden for tests.
bool isTrustedVerifyUrl(const QUrl &url);

// "Opening <domain>…", or for the "email" provider the text that a code is being e-mailed.
QString webSignInOpeningMessage(const QString &provider);

// The user code, large, and where to confirm it; the domain is a link to verifyUrl only when
// that address is trusted, else the message names the domain without a link.
QString webSignInCodeMessage(const QString &userCode, const QString &verifyUrl);

// A failure text of the wallet, escaped.
QString webSignInFailedMessage(const QString &message);

// toHtmlEscaped plus the single quote, so a text is also safe inside a quoted attribute.
QString escapedForHtmlAttribute(const QString &text);
