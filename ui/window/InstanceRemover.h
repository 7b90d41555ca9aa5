#pragma once

#include "core/InstanceRecord.h"
#include "ui/logic/BusyLocks.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The window's side of deleting an instance and resetting an instance's game folder: the
// refusals and the confirmation as dialogs, the window busy while the files go on a worker, and
// the player told how it ended, with the reason when some files stayed. Which folder a reset may
// empty is the store's rule (Instances::resetFolder); the work is Instances::removeInBackground's
// and Instances::emptyFolderInBackground's.
//
// Owned by the window; GUI thread. A worker that ends after the remover is gone reports nothing.
class InstanceRemover : public QObject
{
public:
    struct Host {
        // A game of the instance runs or its launch is under way.
        std::function<bool(const QString &instanceId)> isRunning;
        // An instance is being copied from the previous launcher.
        std::function<bool()> isCopying;
        // A file of the instance is on its way into its trash: a worker still copies it there.
        std::function<bool(const Instances::Info &instance)> filesMoving;
        // Each removal takes a lock of its own on the window's buttons, with the status's words
        // meanwhile, and lets go of it when its files are gone.
        std::function<BusyLocks::Hold(const QString &words)> hold;
        std::function<void(BusyLocks::Hold hold)> release;
        std::function<void(const QString &text)> status;
        std::function<void(const QString &text)> toast;
        std::function<void(const QString &line)> consoleLine;
        // The instance of id has left the listing: the views follow.
        std::function<void(const QString &id)> instanceRemoved;
    };

    InstanceRemover(Host host, QWidget *window);
    ~InstanceRemover() override;

    // After the refusals and the player's yes. The instance is taken as a copy: while the question
    // is open, an install that ends may select another one in the window.
    void deleteInstance(Instances::Info instance);
    void resetInstance(Instances::Info instance);

private:
    // The dialog of a refusal; true when the action must not go on.
    bool refuseRunningDeletion(const Instances::Info &instance);
    bool refuseRunningReset(const Instances::Info &instance);
    // The toast of a refusal while a file of the instance moves; true when the action must not
    // go on.
    bool refuseWhileFilesMove(const Instances::Info &instance);

    Host m_host;
    QWidget *m_window;
};
