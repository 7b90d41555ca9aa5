#pragma once

#include "game/VersionLists.h"

#include <QString>

#include <functional>

// What the instance options dialog asks of the window that opens it. Every callback is set.
struct InstanceOptionsActions {
    std::function<void(const QString &text)> toast;
    // The window's GET, with its retries.
    VersionLists::Get get;
    // The instance's game runs or is starting, or the instance is being copied: no change now.
    std::function<bool(const QString &instanceId)> instanceBusy;
    // Some game runs or is starting, or an instance is being copied: the shared game files are
    // in use.
    std::function<bool()> anyGameBusy;
    // Every view of the instances shows the instance's stored state again.
    std::function<void(const QString &instanceId)> refreshViews;
};
