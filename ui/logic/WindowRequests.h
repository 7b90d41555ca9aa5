#pragma once

#include <QNetworkRequest>
#include <QString>

class QUrl;

// The request recipe of the main window's own fetches (version lists, content lookups, project
// icons). Free functions; any thread.

// The raw User-Agent of the window's requests: the launcher's build and the maker's domain.
QString windowUserAgent();
// A request with that User-Agent, redirects only when no less safe, and a 30 s transfer time-out.
QNetworkRequest windowRequest(const QUrl &url);
