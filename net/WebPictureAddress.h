#pragma once

class QUrl;

// Whether a picture address that came from a web service (a project's icon, say) may be
// fetched: https to a host that is not on this machine or the local network, or an address
// below the services base while HALVORAN_SERVICES_BASE redirects the services. Host names are
// judged as written (no lookup); addresses given as numbers are checked against the loopback,
// private, shared, link-local and multicast ranges. Any thread.
bool isFetchableWebPicture(const QUrl &url);
