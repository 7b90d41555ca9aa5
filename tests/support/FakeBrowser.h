#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// Plays the player's web browser for sign-in tests. Once installed it receives every http(s)
// address the launcher opens (QDesktopServices::setUrlHandler), loads it over a plain socket and
// follows redirects, but only to loopback hosts: it never leaves this machine. The options make
// it behave like awkward real browsers towards the page a redirect lands on (the launcher's
// loopback listener). Runs on its own thread's event loop; finished() comes after the last page.
class FakeBrowser : public QObject
{
    Q_OBJECT

public:
    struct Options {
        bool splitRequestLine = false; // the request line in two writes 100 ms apart
        bool faviconFirst = false;     // GET /favicon.ico of the same host before the page
        bool oversizedLine = false;    // 16 KiB and a byte without a line end instead of a request
    };

    struct Page {
        QUrl url;
        int status = 0;      // 0: no answer
        QByteArray response; // every byte received, head and body
        QByteArray body;
        QString error; // why there is no answer, or why a redirect was not followed
    };

    explicit FakeBrowser(QObject *parent = nullptr);
    explicit FakeBrowser(Options options, QObject *parent = nullptr);
    ~FakeBrowser() override;

    // Becomes the desktop's handler of http and https addresses until destroyed.
    void install();

    QList<QUrl> opened() const;
    // Every answer in order, favicon requests included.
    QList<Page> pages() const;

public Q_SLOTS:
    // Loads url on the next event-loop turn and follows its redirects.
    void open(const QUrl &url);

Q_SIGNALS:
    void finished();

private:
    enum class Send { Plain, Split, Oversized };
    using PageDone = std::function<void(const Page &)>;

    void visit(const QUrl &url, int hop);
    void load(const QUrl &url, int hop);
    void request(const QUrl &url, Send send, PageDone done);

    Options m_options;
    bool m_installed = false;
    QList<QUrl> m_opened;
    QList<Page> m_pages;
};
