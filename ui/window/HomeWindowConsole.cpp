// The window's console: forwards to the console controller.
#include "ui/window/HomeWindow.h"

#include <QStackedWidget>

// Hands lines, redaction, status and drawer calls to m_console unchanged, and adds only m_pages
// when the console page is built, so the console's rules live in the controller.
void HomeWindow::appendConsoleLine(const QString &source, const QString &line)
{
    m_console.append(source, line);
}

QString HomeWindow::redactSecrets(const QString &line) const
{
    return m_console.redact(line);
}

QWidget *HomeWindow::buildConsolePage()
{
    return m_console.buildPage(m_pages);
}

void HomeWindow::setConsoleStatus(const QString &text, const QColor &colour)
{
    m_console.setStatus(text, colour);
}

void HomeWindow::showConsoleDrawer(bool show, bool animate)
{
    m_console.showDrawer(show, animate);
}
