#pragma once

#include "net/HttpFetch.h"
#include "net/OutcomeWords.h"
#include "net/RequestOutcome.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

// Modrinth's public API (version 2) and its file CDN, at the built-in addresses (which
// HALVORAN_SERVICES_BASE redirects). Owned by the main window beside its network manager;
// GUI thread. Every callback runs exactly once from the event loop, with ok false on a network
// failure or a status outside 2xx; a body that does not parse reads as empty. Callbacks are
// dropped when the service is destroyed first.
class ModrinthService : public QObject
{
public:
    using ObjectDone = std::function<void(bool ok, const QJsonObject &reply)>;
    using ArrayDone = std::function<void(bool ok, const QJsonArray &reply)>;

    // A request a player waits on tells how it ended (succeeded(), or busy, too slow, ...), so
    // that the player learns which it was.
    using SearchDone = std::function<void(const RequestOutcome &outcome, const QJsonObject &reply)>;
    using VersionsDone =
        std::function<void(const RequestOutcome &outcome, const QJsonArray &reply)>;

    // notices receives the GET's retry notices (the console's "launcher" lines); may be empty.
    explicit ModrinthService(QNetworkAccessManager *network, RetryNoticeHook notices = {},
                             QObject *parent = nullptr);

    // Modrinth as a failure names it to the player (OutcomeWords): "Modrinth is busy".
    static OutcomeWords::Service serviceName();
    static QString apiBase();
    static QString cdnPrefix();
    // True for a project id, slug or project type that may go into an address: letters, digits,
    // "_" and "-" only, not empty. Search hits come from outside and are checked before use.
    static bool isIdentifier(const QString &text);
    // The project's page on the web site, for the browser; empty when the type or slug is not
    // an identifier.
    static QUrl projectPage(const QString &projectType, const QString &slug);
    // True when url lies under the CDN prefix (case-sensitive, scheme included).
    static bool isCdnAddress(const QString &url);
    // The file of a version's "files" to download: the last one marked primary, else the first;
    // empty for an empty list.
    static QJsonObject primaryFile(const QJsonArray &files);

    // GET /search; facets is the JSON array text or empty. A player waits on it, so it gives up
    // after searchAttempts; retrying, when set, hears of each further attempt before its wait,
    // and how the one before it ended.
    void search(const QString &query, const QString &facets, const QString &index, int offset,
                SearchDone done, std::function<void(const RequestOutcome &failed)> retrying = {});
    static constexpr int searchAttempts = 3;
    // The most an answer of the API may hold: a popular project's full version list runs to
    // several MiB.
    static constexpr qint64 answerMaxBytes = 32 * 1024 * 1024;
    // The most an answer to a POST of this many hashes may hold: each version it names takes
    // one or two KiB (more with a long changelog), so one that keeps coming at the rate floor
    // ends within minutes for a usual instance, not hours.
    static qint64 hashAnswerCap(qsizetype hashes);
    // POST /version_files: the versions the files with these SHA-1s belong to, keyed by hash.
    void versionFiles(const QStringList &sha1s, ObjectDone done);
    // GET /projects for these ids.
    void projects(const QStringList &ids, ArrayDone done);
    // POST /version_files/update: per hash the newest version for the loaders and game version
    // (no game version filter when it is empty).
    void latestVersions(const QStringList &sha1s, const QStringList &loaders,
                        const QString &gameVersion, ObjectDone done);
    // GET /project/<id>/version, filtered by loaders and game version when given. An id that is
    // not an identifier is refused without a request (an invalid operation, not retryable).
    void projectVersions(const QString &projectId, const QStringList &loaders,
                         const QString &gameVersion, VersionsDone done);

private:
    void get(const QUrl &url,
             std::function<void(const RequestOutcome &outcome, const QByteArray &body)> done,
             const FetchOptions &options = {});
    void post(const QString &path, const QJsonObject &body, ObjectDone done);

    // Room for a changelog of several KiB in an answer about a few files, and about four times
    // the usual version per hash in one about many.
    static constexpr qint64 hashAnswerBaseBytes = 128 * 1024;
    static constexpr qint64 hashAnswerBytesPerHash = 8 * 1024;

    QNetworkAccessManager *m_network;
    RetryNoticeHook m_notices;
};
