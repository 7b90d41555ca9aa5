// The window's own requests for its pages: a GET with retries and console notices and the image
// loader's forward.
#include "ui/window/HomeWindow.h"

#include "net/HttpFetch.h"
#include "ui/logic/WindowRequests.h"
#include "ui/window/ImageLoader.h"

#include <utility>

using namespace Qt::StringLiterals;

void HomeWindow::httpGet(const QUrl &url, std::function<void(bool, const QByteArray &)> done)
{
    fetchAttempt(
        &m_network, url,
        [done = std::move(done)](const RequestOutcome &outcome, const QByteArray &body) {
            done(outcome.succeeded(), body);
        },
        [this](const QString &notice) { m_console.append(u"launcher"_s, notice); }, 1,
        {.request = windowRequest, .bodyOnFailure = true});
}

void HomeWindow::loadImage(const QString &url, std::function<void(const QImage &)> done)
{
    m_images->load(url, std::move(done));
}
