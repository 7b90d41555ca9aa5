#pragma once

#include "core/InstanceRecord.h"
#include "ui/widgets/ClickRow.h"

#include <QList>
#include <QString>

#include <functional>

class QLabel;

class ElidingLabel;
struct InstanceEntry;

// The browse page's "Installing to" row: the instance installs land in, with its icon and game
// version, and the pop-up a click opens to pick another. It keeps the player's choice; while
// the chosen instance can't be used, the selected one stands in. GUI thread.
class BrowseTargetRow : public ClickRow
{
public:
    // What the row needs of the window.
    struct Host {
        std::function<Instances::Info()> currentInstance; // the selected instance
        std::function<QString(const Instances::Info &)> gameVersion;
        std::function<QList<InstanceEntry>()> instanceEntries;
        std::function<void()> openInstanceFolder; // the selected instance's, not the target's
    };

    BrowseTargetRow(Host host, QWidget *parent);

    // Runs after the player picked an instance in the pop-up.
    std::function<void()> onPicked;

    // Chooses the target; an empty id keeps the chosen one.
    void choose(const QString &instanceId);
    QString chosenId() const { return m_chosenId; }
    // The chosen instance while it is usable, else the selected one.
    Instances::Info target() const;

    // Shows the target, or "A new instance" where installs make one (the Modpacks tab).
    void showTarget(bool newInstance);

    // The rows of the pop-up: every instance with the chosen one current; those still in the
    // previous launcher's folder can't be picked.
    QList<InstanceEntry> entries() const;
    // Opens the pop-up below the row's right edge (what a click does).
    void showPopup();

    QLabel *iconLabel() const { return m_icon; }
    ElidingLabel *nameLabel() const { return m_name; }

private:
    Host m_host;
    QString m_chosenId;
    QLabel *m_icon = nullptr;
    ElidingLabel *m_name = nullptr;
};
