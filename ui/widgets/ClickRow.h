#pragma once

#include "ui/widgets/AnimatedValue.h"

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
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    AnimatedValue m_hover;
    AnimatedValue m_press;
};
