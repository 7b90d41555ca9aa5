/*
 * Accepts HTTP connections and decides what each request gets. Every socket is handed to a
 * numbered FakeHttpConnection; answer() stamps and records a request, has routedAnswer() choose a
 * reply and passes that through the filter if one is set. Scripted replies come before routes, and
 * exact routes before folder ones. Call listen() first: it starts the clock for the time stamps
 * and gives baseUrl() its port.
 */
#include "FakeServer.h"

#include "FakeHttpConnection.h"
#include "SharedLink.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

FakeServer::FakeServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the loop takes them all.
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            new FakeHttpConnection(socket, ++m_connections, this);
    });
}

FakeServer::~FakeServer() = default;

bool FakeServer::listen(const QHostAddress &address, quint16 port)
{
    m_clock.start();
    return m_server.listen(address, port);
}

QUrl FakeServer::baseUrl() const
{
    QUrl base;
    base.setScheme(u"http"_s);
    base.setHost(m_server.serverAddress().toString());
    base.setPort(m_server.serverPort());
    return base;
}

QUrl FakeServer::url(const QString &path) const
{
    QUrl address = baseUrl();
    // Without a "?" the index is -1, and left(-1) returns the whole path.
    const qsizetype question = path.indexOf(u'?');
    address.setPath(path.left(question));
    if (question >= 0)
        address.setQuery(path.mid(question + 1));
    return address;
}

void FakeServer::serve(const QString &path, const FakeReply &reply)
{
    handle(path, [reply](const FakeRequest &) { return reply; });
}

void FakeServer::serveFile(const QString &path, const QString &filePath)
{
    serve(path, FakeReply::file(filePath));
}

void FakeServer::serveFolder(const QString &prefix, const QString &folder)
{
    const QString root = QDir(folder).canonicalPath();
    handle(prefix, [prefix, root](const FakeRequest &request) {
        const QString relative = request.path.mid(prefix.size());
        const QFileInfo file(root + u'/' + relative);
        // Test fixtures only, but a "../" must still not reach outside the folder.
        if (relative.isEmpty() || !file.isFile()
            || !file.canonicalFilePath().startsWith(root + u'/'))
            return FakeReply::withStatus(404, "not found");
        return FakeReply::file(file.filePath());
    });
}

void FakeServer::handle(const QString &route, Handler handler)
{
    // A route ending in "/" also catches the paths below it; any other matches only its exact
    // path.
    m_routes.insert(route, std::move(handler));
}

void FakeServer::script(const QString &path, const QList<FakeReply> &replies)
{
    // Adds to replies still waiting for this path instead of replacing them.
    m_scripts[path] += replies;
}

void FakeServer::setAnswerFilter(AnswerFilter filter)
{
    m_filter = std::move(filter);
}

void FakeServer::shareLink(SharedLink *link, int weight)
{
    m_link = link;
    m_linkWeight = weight;
}

QList<FakeRequest> FakeServer::requests() const
{
    return m_requests;
}

QList<FakeRequest> FakeServer::requests(const QString &path) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void FakeServer::clearRequests()
{
    m_requests.clear();
}

FakeReply FakeServer::answer(const FakeRequest &received)
{
    FakeRequest request = received;
    request.timeMs = m_clock.elapsed();
    // Recorded and announced before a reply is chosen, so requests that end in a 404 are listed
    // too, and a directly connected slot can still script the answer to this very request.
    m_requests.append(request);
    Q_EMIT requestReceived(request);
    const FakeReply routed = routedAnswer(request);
    // By now a scripted reply has been used up, even if the filter returns something else.
    return m_filter ? m_filter(request, routed) : routed;
}

FakeReply FakeServer::routedAnswer(const FakeRequest &request)
{
    const auto scripted = m_scripts.find(request.path);
    // Each request takes one reply. With two scripted, the third request falls through to the
    // routes.
    if (scripted != m_scripts.end() && !scripted->isEmpty())
        return scripted->takeFirst();
    if (const auto exact = m_routes.constFind(request.path); exact != m_routes.cend())
        return (*exact)(request);
    const Handler *folderHandler = nullptr;
    // The longest matching folder route wins: for "/modrinth/v2/search", "/modrinth/v2/" (13
    // characters) beats "/modrinth/" (10), whatever order they were added in.
    qsizetype longest = -1;
    for (auto it = m_routes.cbegin(); it != m_routes.cend(); ++it) {
        if (it.key().endsWith(u'/') && request.path.startsWith(it.key())
            && it.key().size() > longest) {
            folderHandler = &it.value();
            longest = it.key().size();
        }
    }
    return folderHandler ? (*folderHandler)(request) : FakeReply::withStatus(404, "no route");
}
