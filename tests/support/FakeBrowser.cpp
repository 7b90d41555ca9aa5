/*
 * Loads addresses over raw sockets and follows redirects until a page no longer leads on. An
 * opened address goes through visit(), which refuses hosts that aren't loopback, then load(),
 * which picks how the request is sent, then request(), which owns the socket and records the
 * answer. A redirect leads from load() back to visit() with a higher hop, so every target passes
 * the host check again. Hop 0 is the opened address itself; the awkward behaviours apply from hop
 * 1 on. Everything is driven by signals and timers, so the thread needs a running event loop.
 */
#include "FakeBrowser.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Hops count from 0, so up to 11 pages load in one chain. A redirect after that is left alone and
// the chain ends with the 3xx page.
constexpr int maxRedirects = 10;
constexpr int pageTimeoutMs = 15000;

// QHostAddress parses literal addresses and looks nothing up. Any name other than localhost gives
// a null address, which isn't loopback, so it is refused.
bool isLoopbackHost(const QString &host)
{
    return host == "localhost"_L1 || QHostAddress(host).isLoopback();
}

// True once the response in data is complete by its Content-Length; without one, the server's
// close ends it.
bool isComplete(const QByteArray &data)
{
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    for (const QByteArray &line : data.left(headEnd).split('\n')) {
        // 15 is the length of the header name with its colon, and 4 that of the blank line's
        // bytes. With the head ending at offset 100 and a length of 5, the answer is complete at
        // 109 bytes. trimmed() also removes the carriage return left by splitting at line feeds.
        if (line.toLower().startsWith("content-length:"))
            return data.size() - headEnd - 4 >= line.mid(15).trimmed().toLongLong();
    }
    return false;
}

FakeBrowser::Page parsePage(const QUrl &url, const QByteArray &data)
{
    FakeBrowser::Page page;
    page.url = url;
    page.response = data;
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        page.error = data.isEmpty() ? u"closed without an answer"_s : u"incomplete answer"_s;
        return page;
    }
    // For "HTTP/1.1 302 Found" the second word gives 302. A malformed status line gives 0, since
    // value() returns an empty array for a missing word.
    page.status = data.left(headEnd).split(' ').value(1).toInt();
    page.body = data.mid(headEnd + 4);
    return page;
}

// A relative target is resolved against the page's own address. Without a Location header the
// result is an invalid QUrl, which load() takes as the end of the chain.
QUrl locationOf(const FakeBrowser::Page &page)
{
    const QByteArray head = page.response.left(page.response.indexOf("\r\n\r\n"));
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith("location:"))
            return page.url.resolved(QUrl::fromEncoded(line.mid(9).trimmed()));
    }
    return {};
}

} // namespace

FakeBrowser::FakeBrowser(QObject *parent)
    : FakeBrowser(Options(), parent)
{
}

FakeBrowser::FakeBrowser(Options options, QObject *parent)
    : QObject(parent)
    , m_options(options)
{
}

FakeBrowser::~FakeBrowser()
{
    // The handlers are global to the process, so an instance that never installed itself must not
    // remove those of another.
    if (m_installed) {
        QDesktopServices::unsetUrlHandler(u"http"_s);
        QDesktopServices::unsetUrlHandler(u"https"_s);
    }
}

void FakeBrowser::install()
{
    // The handler is called by its name as text, so open() has to stay a slot with this name and a
    // single QUrl parameter. The compiler wouldn't notice a rename.
    QDesktopServices::setUrlHandler(u"http"_s, this, "open");
    QDesktopServices::setUrlHandler(u"https"_s, this, "open");
    m_installed = true;
}

QList<QUrl> FakeBrowser::opened() const
{
    return m_opened;
}

QList<FakeBrowser::Page> FakeBrowser::pages() const
{
    return m_pages;
}

void FakeBrowser::open(const QUrl &url)
{
    m_opened.append(url);
    // The desktop services call handlers under their lock: start outside it.
    QTimer::singleShot(0, this, [this, url] { visit(url, 0); });
}

void FakeBrowser::visit(const QUrl &url, int hop)
{
    if (!isLoopbackHost(url.host())) {
        Page refused;
        refused.url = url;
        refused.error = u"not a loopback host: "_s + url.host();
        m_pages.append(refused);
        emit finished();
        return;
    }
    if (hop > 0 && m_options.faviconFirst) {
        QUrl favicon = url;
        favicon.setPath(u"/favicon.ico"_s);
        // The favicon request carries none of the page's query, so a listener can't mistake it for
        // the real redirect.
        favicon.setQuery(QString());
        // The favicon's answer is recorded by request() but otherwise ignored: the page is loaded
        // whatever came back.
        request(favicon, Send::Plain, [this, url, hop](const Page &) { load(url, hop); });
        return;
    }
    load(url, hop);
}

void FakeBrowser::load(const QUrl &url, int hop)
{
    Send send = Send::Plain;
    if (hop > 0 && m_options.oversizedLine)
        send = Send::Oversized;
    else if (hop > 0 && m_options.splitRequestLine)
        send = Send::Split;
    request(url, send, [this, hop](const Page &page) {
        const QUrl next = locationOf(page);
        if (page.status >= 300 && page.status < 400 && next.isValid() && hop < maxRedirects) {
            visit(next, hop + 1);
            return;
        }
        emit finished();
    });
}

void FakeBrowser::request(const QUrl &url, Send send, PageDone done)
{
    struct Load {
        QTcpSocket *socket;
        QUrl url;
        QByteArray received;
        bool finished = false;
        PageDone done;
    };
    // The callbacks share ownership of the load, which therefore lives until the socket and its
    // connections are gone.
    auto load = std::make_shared<Load>(Load{new QTcpSocket(this), url, {}, false, std::move(done)});
    QTcpSocket *socket = load->socket;
    // Connections stay until the socket is deleted later: a handler may be running right now.
    auto finish = [this, load] {
        // Complete data, a disconnect, a socket error and the timeout can all end a load, and
        // abort() below may itself emit disconnected. The flag is set before that, so the page is
        // recorded and done is called just once.
        if (load->finished)
            return;
        load->finished = true;
        // Has to come before abort(), which discards whatever is still unread.
        load->received.append(load->socket->readAll());
        load->socket->abort();
        load->socket->deleteLater();
        const Page page = parsePage(load->url, load->received);
        m_pages.append(page);
        load->done(page);
    };
    const QByteArray target =
        url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    const QByteArray requestLine = "GET " + (target.isEmpty() ? "/" : target) + " HTTP/1.1\r\n";
    const QByteArray head = "Host: " + url.authority().toUtf8()
                            + "\r\nUser-Agent: FakeBrowser\r\nAccept: text/html\r\n"
                            + "Connection: close\r\n\r\n";
    connect(socket, &QTcpSocket::connected, this, [socket, send, requestLine, head] {
        switch (send) {
        case Send::Plain:
            socket->write(requestLine + head);
            break;
        case Send::Split: {
            const qsizetype half = requestLine.size() / 2;
            socket->write(requestLine.left(half));
            // Pushes the first half out now; otherwise both halves could leave in one write. The
            // timer is tied to the socket, so the rest isn't written if the socket is deleted
            // meanwhile.
            socket->flush();
            const QByteArray rest = requestLine.mid(half) + head;
            QTimer::singleShot(100, socket, [socket, rest] { socket->write(rest); });
            break;
        }
        case Send::Oversized:
            // "GET /?" takes 6 bytes, so the filler brings the total to exactly 16385.
            socket->write("GET /?" + QByteArray(16385 - 6, 'a'));
            break;
        }
    });
    connect(socket, &QTcpSocket::readyRead, this, [load, finish] {
        load->received.append(load->socket->readAll());
        if (isComplete(load->received))
            finish();
    });
    connect(socket, &QTcpSocket::disconnected, this, finish);
    connect(socket, &QTcpSocket::errorOccurred, this, finish);
    QTimer::singleShot(pageTimeoutMs, socket, finish);
    // Browsers try the IPv4 loopback for "localhost" too; the launcher listens only there.
    const QString host = url.host() == "localhost"_L1 ? u"127.0.0.1"_s : url.host();
    socket->connectToHost(host, static_cast<quint16>(url.port(80)));
}
