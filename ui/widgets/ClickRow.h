#pragma once

#include "ui/widgets/HoverPress.h"

#include <QFrame>

#include <functional>

// A clickable rounded row frame that other widgets are laid into; it fills on hover and tints
// while pressed. Tab reaches it and Space, Return or Enter click it; give it an accessible name.
// GUI thread only.
class ClickRow : public QFrame
{
public:
    explicit ClickRow(QWidget *parent = nullptr);
    ~ClickRow() override;

    std::function<void()> onClick; // a left click released inside the row, or a key

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    HoverPress m_mouse;
};
