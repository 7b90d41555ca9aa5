#pragma once

#include "ui/widgets/HoverPress.h"

#include <QFrame>

#include <functional>


// A clickable row of the pop-ups and some pages: a rounded highlight that fades in on hover, and
// an accent tint with a light outline while selected. Lay the row's content into its own layout
// and make the content transparent for mouse events so clicks reach the row. Tab and the arrows
// reach an enabled row and Space, Return or Enter click it; a row that is not clickable takes no
// focus (setFocusPolicy(Qt::NoFocus)). Give it an accessible name. GUI thread only.
class HoverRow : public QFrame
{
public:
    explicit HoverRow(QWidget *parent = nullptr);
    ~HoverRow() override;

    std::function<void()> onClick; // a left release inside the row or a key; may delete the row
    // What the row's tool tip shows when asked; nothing when unset or empty. The content is
    // transparent for the mouse, so a label cut short tells its whole text through the row.
    std::function<QString()> toolTipText;
    bool selected = false;         // the owner repaints after changing it
    HoverPress mouse;              // its hover fades the highlight in

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Calls onClick; true when the row was deleted by it.
    bool click();
};

