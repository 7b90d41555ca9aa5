#include "ui/window/HomeWindow.h"

#include "ui/logic/Updater.h"

#include <QCoreApplication>

HomeWindow::HomeWindow(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    resize(1180, 760);
}

HomeWindow::~HomeWindow() = default;

void HomeWindow::setUpdater(Updater *updater)
{
    m_updater = updater;
}
