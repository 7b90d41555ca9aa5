// The window's console: forwards to the console controller.
#include "ui/window/HomeWindow.h"

#include <QStackedWidget>

void HomeWindow::appendConsoleLine(const QString &source, const QString &line)
{
    consoleController.append(source, line);
}

QWidget *HomeWindow::buildConsolePage()
{
    return consoleController.buildPage(m_pages);
}

void HomeWindow::setConsoleStatus(const QString &text, const QColor &colour)
{
    consoleController.setStatus(text, colour);
}

void HomeWindow::showConsoleDrawer(bool show, bool animate)
{
    consoleController.showDrawer(show, animate);
}
