#pragma once

#include <QObject>

// Checks the update feed and installs new launcher builds. This base build has no update
// channel: it never checks.
class Updater : public QObject
{
    Q_OBJECT

public:
    explicit Updater(QObject *parent = nullptr);

    // Arms the background check that start-up asks for when updates are checked on start.
    virtual void scheduleStartupCheck();
};

// The updater for this platform, owned by parent; nothing is fetched at creation.
Updater *createUpdater(QObject *parent);
