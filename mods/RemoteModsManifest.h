#pragma once

#include <QByteArray>
#include <QString>

class QUrl;
struct ModsManifest;

// What the launcher accepts from the maker's mod server. The set is code that runs inside the
// game, so its manifest and every jar address must come from the trusted host, and the manifest
// must pass every rule below before any of it is used. Pure functions; any thread.

// The largest manifest accepted, in bytes.
inline constexpr qint64 remoteManifestMaxBytes = 262144;
// The largest jar accepted, in bytes (256 MiB): the cap of a declared size and of a download.
inline constexpr qint64 modJarMaxBytes = 268435456;

// True for exactly "localhost", "127.0.0.1", "::1" and "[::1]": the names under which a mod
// server on this machine is accepted. Other loopback addresses are not.
bool isLocalHost(const QString &host);

// The trust rule for the manifest's and every jar's address: https on the maker's mod host, or,
// only while the manifest itself comes from a local host, http or https on a local host.
bool isTrustedModUrl(const QUrl &url, bool manifestIsLocal);

// Checks manifest bytes as received from the server. On success manifest receives the set as
// any set folder's manifest is read, defaults included, and body the bytes unchanged; on
// failure error receives the first rule broken. Nothing touches the disk.
bool validateRemoteManifest(const QByteArray &bytes, bool manifestIsLocal, ModsManifest *manifest,
                            QByteArray *body, QString *error);
