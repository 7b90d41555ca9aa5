#include "ui/logic/Updater.h"

Updater::Updater(QObject *parent)
    : QObject(parent)
{
}

void Updater::scheduleStartupCheck()
{
}

Updater *createUpdater(QObject *parent)
{
    return new Updater(parent);
}
