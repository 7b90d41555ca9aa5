#pragma once

#include <QString>
#include <QUrl>

// Where the maker's store API and store page are. Any thread.

// The store API base that request paths are appended to: HALVORAN_STORE_API when it is https, or
// http to this machine, else the built-in base (redirected by HALVORAN_SERVICES_BASE). Any other
// override is ignored with a warning: it would receive the player's store token.
QString storeApiBase();

// The web store page for the browser: the base without its "/api/stripe" ending plus "/store/",
// or the base's origin plus "/store/" when it has another path.
QString storePageUrl();

// True when HALVORAN_STORE_API or HALVORAN_SERVICES_BASE points the store elsewhere (tests and
// local set-ups).
bool storeEndpointOverridden();

// Whether an address the store handed out may be opened in the browser: https, or http to this
// machine while the store endpoint is overridden.
bool isOpenableStoreUrl(const QUrl &url);
