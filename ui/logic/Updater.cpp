/*
 * Holds the network manager and the up-to-date flag for subclasses, while its own checks and
 * installation do nothing.
 */
#include "ui/logic/Updater.h"

Updater::Updater(QObject *parent)
    : QObject(parent)
{
}

void Updater::setNetwork(QNetworkAccessManager *network)
{
    m_network = network;
}

void Updater::scheduleStartupCheck()
{
}

void Updater::checkNow()
{
}

bool Updater::isUpdateAvailable() const
{
    return false;
}

void Updater::install()
{
}

void Updater::confirmUpToDate()
{
    // Set before the signal, so slots already read the new state.
    m_knownUpToDate = true;
    Q_EMIT upToDateConfirmed();
}
