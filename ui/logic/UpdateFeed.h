#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

// The launcher's update feed: where it is, what an offer in it says, and whether an offer may
// be downloaded at all. Plain functions without state; any thread.
namespace UpdateFeed {

// One build offered by the feed.
struct Offer {
    int build = 0;   // 0 when missing, not a whole number or given as a string
    QString version; // for the log only
    QUrl url;        // the installer
    QString sha256;  // lower-case; its length is checked, its characters are not
};

// HALVORAN_WINDOWS_FEED when set and not empty (as typed by a user: a local path becomes a file
// URL), else the built-in feed address.
QUrl address();

// True when the feed address comes from HALVORAN_WINDOWS_FEED.
bool isOverridden();

// Reads a feed body; anything that is not a JSON object reads as an empty one.
Offer parse(const QByteArray &body);

// Whether the installer of an offer may be fetched: an https address on the maker's web domain
// or one of its sub-domains and a hash of 64 characters. A feed the user named through the
// environment may also point at a local file; then only the hash length counts.
bool isTrusted(const Offer &offer, bool feedOverridden);

} // namespace UpdateFeed
