#pragma once

#include "ui/widgets/HoverPress.h"

#include <QAbstractButton>
#include <QPixmap>

namespace Instances {
struct Info;
}

// One square, checkable button of the instance rail: the instance's icon, dimmed for instances
// the launcher cannot run, and a green dot while a game of it runs. GUI thread only.
class RailInstance : public QAbstractButton
{
public:
    explicit RailInstance(const Instances::Info &info, QWidget *parent = nullptr);
    ~RailInstance() override;

    // Recomputes icon, dimming, tool tip and accessible name. The icon is drawn at the first
    // paint after it, so a rail of hundreds of instances costs only the icons that show, and
    // again when the instance's own picture has been decoded.
    void applyInfo(const Instances::Info &info);
    bool isUnsupported() const { return m_unsupported; }

    QString instanceId;
    bool running = false; // owners set it and repaint
    // Owners that change the checked state with signals blocked stop its animation and set the
    // value to 0 or 1 themselves.
    AnimatedValue check;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const QPixmap &icon();

    QString m_iconKey;
    QString m_name;
    QString m_folder;
    QPixmap m_icon; // null until painted
    bool m_unsupported = false;
    HoverPress m_mouse;
};
