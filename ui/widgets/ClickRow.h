#pragma once

#include "ui/widgets/HoverPress.h"

#include <QFrame>

#include <functional>

// A clickable rounded row frame that other widgets are laid into; it fills on hover and tints
// while pressed. GUI thread only.
class ClickRow : public QFrame
{
public:
    explicit ClickRow(QWidget *parent = nullptr);
    ~ClickRow() override;

    std::function<void()> onClick; // a left click released inside the row

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    HoverPress m_mouse;
};
