/*
 * Builds the addresses and bodies of Modrinth API requests and hands the parsed JSON answers to
 * callbacks. Reads with a query go through get(), which passes them to fetchAttempt with the retry
 * notices and a fixed size cap; lookups by hash go through post(), which sends one request with a
 * cap that grows with the number of hashes. Both drop the answer once the service is destroyed.
 * The requests share only the network manager and the notice hook, so they may overlap and be
 * started in any order.
 */
#include "content/ModrinthService.h"

#include "core/BuiltinSettings.h"
#include "net/RetryPolicy.h"
#include "net/WatchedRequest.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Applies to post() alone; get() hands fetchAttempt no time limit from here.
constexpr int transferTimeoutMs = 30000;

// Gives list parameters as JSON text: the values fabric and quilt become ["fabric","quilt"].
QString compactArray(const QStringList &values)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonArray::fromStringList(values)).toJson(QJsonDocument::Compact));
}

// A body that is valid JSON but holds an array also reads as an empty object, so callers cannot
// tell it from an answer without entries.
QJsonObject readObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

QJsonArray readArray(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).array();
}

QUrl apiUrl(const QString &path, const QUrlQuery &query = {})
{
    QUrl url(ModrinthService::apiBase() + path);
    if (!query.isEmpty())
        url.setQuery(query);
    return url;
}

} // namespace

ModrinthService::ModrinthService(QNetworkAccessManager *network, RetryNoticeHook notices,
                                 QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_notices(std::move(notices))
{
}

OutcomeWords::Service ModrinthService::serviceName()
{
    return {u"Modrinth"_s};
}

QString ModrinthService::apiBase()
{
    return BuiltinSettings::address(BuiltinSettings::Role::ModrinthApi);
}

QString ModrinthService::cdnPrefix()
{
    return BuiltinSettings::address(BuiltinSettings::Role::ModrinthCdn);
}

bool ModrinthService::isIdentifier(const QString &text)
{
    // Static, so the pattern is compiled once and not on every check.
    static const QRegularExpression identifier(u"^[A-Za-z0-9_-]+$"_s);
    return identifier.match(text).hasMatch();
}

QUrl ModrinthService::projectPage(const QString &projectType, const QString &slug)
{
    // Both values become path segments: a slug such as "a/b" would otherwise add a segment and
    // name another page.
    if (!isIdentifier(projectType) || !isIdentifier(slug))
        return {};
    return QUrl(BuiltinSettings::address(BuiltinSettings::Role::ModrinthSite) + u'/' + projectType
                + u'/' + slug);
}

bool ModrinthService::isCdnAddress(const QString &url)
{
    return url.startsWith(cdnPrefix());
}

QJsonObject ModrinthService::primaryFile(const QJsonArray &files)
{
    QJsonObject chosen;
    for (const QJsonValue &file : files)
        if (file.toObject().value("primary"_L1).toBool())
            chosen = file.toObject();
    // Still empty when no entry is marked, so a list of unmarked files yields its first one.
    if (chosen.isEmpty() && !files.isEmpty())
        chosen = files.first().toObject();
    return chosen;
}

void ModrinthService::search(const QString &query, const QString &facets, const QString &index,
                             int offset, SearchDone done,
                             std::function<void(const RequestOutcome &failed)> retrying)
{
    QUrlQuery items;
    // QUrlQuery leaves a plus sign as it stands, and servers commonly read that as a space;
    // encoded first, "c++" travels as "c%2B%2B".
    items.addQueryItem(u"query"_s, QString::fromUtf8(QUrl::toPercentEncoding(query)));
    if (!facets.isEmpty())
        items.addQueryItem(u"facets"_s, QString::fromUtf8(QUrl::toPercentEncoding(facets)));
    items.addQueryItem(u"index"_s, index);
    items.addQueryItem(u"limit"_s, u"20"_s);
    // Counts hits, not pages: with 20 hits to an answer, the third page starts at offset 40.
    items.addQueryItem(u"offset"_s, QString::number(offset));
    FetchOptions options;
    options.attempts = searchAttempts;
    if (retrying) {
        // The fetch holds this hook and may outlive the service, so the guard is checked before
        // the caller's function runs.
        options.retrying = [guard = QPointer(this),
                            retrying = std::move(retrying)](const RequestOutcome &failed) {
            if (guard)
                retrying(failed);
        };
    }
    get(
        apiUrl(u"/search"_s, items),
        [done = std::move(done)](const RequestOutcome &outcome, const QByteArray &body) {
            done(outcome, outcome.succeeded() ? readObject(body) : QJsonObject());
        },
        options);
}

void ModrinthService::versionFiles(const QStringList &sha1s, ObjectDone done)
{
    // post() counts the entries under "hashes" to size its cap, so this key must stay the same
    // here, in latestVersions() and there.
    post(u"/version_files"_s,
         {{u"hashes"_s, QJsonArray::fromStringList(sha1s)}, {u"algorithm"_s, u"sha1"_s}},
         std::move(done));
}

void ModrinthService::projects(const QStringList &ids, ArrayDone done)
{
    QUrlQuery items;
    // All ids share one parameter: a and b become ["a","b"], sent as %5B%22a%22%2C%22b%22%5D.
    items.addQueryItem(u"ids"_s, QString::fromUtf8(QUrl::toPercentEncoding(compactArray(ids))));
    get(apiUrl(u"/projects"_s, items),
        [done = std::move(done)](const RequestOutcome &outcome, const QByteArray &body) {
            const bool ok = outcome.succeeded();
            done(ok, ok ? readArray(body) : QJsonArray());
        });
}

void ModrinthService::latestVersions(const QStringList &sha1s, const QStringList &loaders,
                                     const QString &gameVersion, ObjectDone done)
{
    QJsonObject body{{u"hashes"_s, QJsonArray::fromStringList(sha1s)},
                     {u"algorithm"_s, u"sha1"_s},
                     {u"loaders"_s, QJsonArray::fromStringList(loaders)}};
    // The filter is an array even for a single version.
    if (!gameVersion.isEmpty())
        body.insert(u"game_versions"_s, QJsonArray{gameVersion});
    post(u"/version_files/update"_s, body, std::move(done));
}

void ModrinthService::projectVersions(const QString &projectId, const QStringList &loaders,
                                      const QString &gameVersion, VersionsDone done)
{
    // The id becomes part of the path below, so it is checked before the address is built.
    if (!isIdentifier(projectId)) {
        RequestOutcome refused;
        refused.error = QNetworkReply::ProtocolInvalidOperationError;
        refused.reason = tr("not a project id");
        // Queued so that done never runs before this method has returned, just as with a real
        // answer; with this as the context, the call is dropped if the service goes first.
        QMetaObject::invokeMethod(
            this, [done = std::move(done), refused] { done(refused, {}); }, Qt::QueuedConnection);
        return;
    }
    QUrlQuery items;
    if (!loaders.isEmpty())
        items.addQueryItem(u"loaders"_s,
                           QString::fromUtf8(QUrl::toPercentEncoding(compactArray(loaders))));
    if (!gameVersion.isEmpty())
        items.addQueryItem(u"game_versions"_s,
                           QString::fromUtf8(QUrl::toPercentEncoding(compactArray({gameVersion}))));
    const QString path = u"/project/"_s + projectId + u"/version"_s;
    get(apiUrl(path, items),
        [done = std::move(done)](const RequestOutcome &outcome, const QByteArray &body) {
            done(outcome, outcome.succeeded() ? readArray(body) : QJsonArray());
        });
}

void ModrinthService::get(
    const QUrl &url,
    std::function<void(const RequestOutcome &outcome, const QByteArray &body)> done,
    const FetchOptions &options)
{
    // The copy keeps the caller's attempts and retrying hook, while the cap replaces whatever
    // maxBytes the caller set.
    FetchOptions bounded = options;
    bounded.maxBytes = answerMaxBytes;
    fetchAttempt(
        m_network, url,
        [guard = QPointer(this), done = std::move(done)](const RequestOutcome &outcome,
                                                         const QByteArray &body) {
            // fetchAttempt gets no context object to tie the callback to, so this guard is what
            // keeps a late answer from reaching a destroyed service's callers.
            if (guard)
                done(outcome, body);
        },
        m_notices, 1, bounded);
}

qint64 ModrinthService::hashAnswerCap(qsizetype hashes)
{
    // For 100 hashes this is 131072 + 100 * 8192 = 950272 bytes; for none, the base alone.
    return hashAnswerBaseBytes + hashes * hashAnswerBytesPerHash;
}

void ModrinthService::post(const QString &path, const QJsonObject &body, ObjectDone done)
{
    QNetworkRequest request = launcherRequest(apiUrl(path), transferTimeoutMs, true);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/json"_s);
    QNetworkReply *reply = WatchedRequest::post(m_network, request,
                                                QJsonDocument(body).toJson(QJsonDocument::Compact));
    // Counted from the body being sent; one without "hashes" gets the base cap.
    WatchedRequest::capBody(reply, hashAnswerCap(body.value(u"hashes"_s).toArray().size()));
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const RequestOutcome outcome = WatchedRequest::outcome(reply);
        // The status is tested as well, so an answer outside 200 to 299 counts as failed and its
        // body is not parsed.
        const bool ok = outcome.succeeded() && outcome.status >= 200 && outcome.status <= 299;
        done(ok, ok ? readObject(reply->readAll()) : QJsonObject());
    });
}
