#pragma once

#include "ui/widgets/CardFrame.h"

#include <functional>

namespace Instances {
struct Info;
}

// One instance as a clickable card of the home grid and the Library page: its icon, its name,
// its version line and when it was last played. GUI thread only.
class InstanceTile : public CardFrame
{
public:
    InstanceTile(const Instances::Info &info, bool selected, QWidget *parent = nullptr);
    ~InstanceTile() override;

    // A release of any mouse button inside the tile; may delete the tile.
    std::function<void()> onClick;

    // "Played" and the date, or what stands in for it.
    static QString playedLine(const Instances::Info &info);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    // Reached with Tab in reading order; Space, Return or Enter chooses it.
    void keyPressEvent(QKeyEvent *event) override;
    // The whole name or version line where the tile cuts them.
    bool event(QEvent *event) override;
};
