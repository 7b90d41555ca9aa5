#pragma once

#include "FakeServer.h"
#include "ServiceFixtures.h"
#include "TestEnvironment.h"
#include "mods/HalvoranModSync.h"

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStringList>

#include <memory>

// How one check ended, as finished() told.
struct SyncOutcome {
    bool ok = false;
    bool changed = false;
    QString summary;

    bool operator==(const SyncOutcome &) const = default;
};
char *toString(const SyncOutcome &outcome);

// The maker's mod server on this machine serving the fixture set (tests/fixtures/services, faults
// scripted per test), a private data folder, and the sync under test with its lines recorded.
class SyncWorld
{
public:
    // How the sync finds the server: through HALVORAN_SERVICES_BASE or through
    // HALVORAN_MODS_MANIFEST_URL.
    enum class Address { ServicesBase, ManifestVariable };

    explicit SyncWorld(Address address = Address::ServicesBase);

    static QString manifestPath();
    static QString jarPath(const QString &file);

    QString dataDir() const { return environment.dataDir(); }
    QString appSetDir() const { return environment.path(QStringLiteral("app/halvoran")); }
    QString currentDir() const;

    // The fixture set's manifest as served, and its jars.
    QByteArray servedManifest();
    QJsonObject manifest();
    QByteArray jar(const QString &file);

    // Serves a manifest in place of the fixture's.
    void serveManifest(const QByteArray &bytes);
    void serveManifest(const QJsonObject &manifest);
    // manifest with one more dependency, file, whose bytes are served with their digest and
    // size listed.
    QJsonObject withExtraJar(const QJsonObject &manifest, const QString &file,
                             const QByteArray &bytes);

    // Serves the fixture set as a newer release (seq 8) with one more jar.
    void serveNewerReleaseWith(const QString &file, const QByteArray &bytes);

    // A new sync object in place of the one there (as at the next start of the launcher); the
    // lines and ends recorded so far are forgotten.
    void replaceSync();

    // Runs one check to its end; false when it did not end in time.
    bool runCheck(int timeoutMs = 30000);
    SyncOutcome outcome() const;
    // Installs the fixture set with one check and forgets the requests; false when it failed.
    bool installFixtureSet();

    QList<FakeRequest> jarRequests() const;
    // Names of staging folders and previous sets left in the data folder's "halvoran".
    QStringList leftovers() const;
    // One digest over the relative path and content of every file below folder.
    static QByteArray treeDigest(const QString &folder);

    TestEnvironment environment;
    FakeServer server;
    ServiceFixtures fixtures;
    QNetworkAccessManager network;
    std::unique_ptr<HalvoranModSync> sync;
    QStringList lines;
    std::unique_ptr<QSignalSpy> finished;
    // Summaries of finished() signals that did not come right after a line with that summary.
    QStringList endsOutOfStep;

private:
    bool m_lineSinceEnd = false;
};
