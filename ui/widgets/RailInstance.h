#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QAbstractButton>
#include <QPixmap>

namespace Instances {
struct Info;
}

namespace Pages {

// One square, checkable button of the instance rail: the instance's icon, dimmed for instances
// the launcher cannot run, and a green dot while a game of it runs. GUI thread only.
class RailInstance : public QAbstractButton
{
public:
    explicit RailInstance(const Instances::Info &info, QWidget *parent = nullptr);
    ~RailInstance() override;

    // Recomputes icon, dimming, tool tip and accessible name.
    void applyInfo(const Instances::Info &info);
    bool isUnsupported() const { return m_unsupported; }

    QString instanceId;
    bool running = false; // owners set it and repaint
    // Owners that change the checked state with signals blocked stop its animation and set the
    // value to 0 or 1 themselves.
    AnimatedValue check;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_icon;
    bool m_unsupported = false;
    AnimatedValue m_hover;
};

} // namespace Pages
