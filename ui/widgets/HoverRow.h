#pragma once

#include "ui/widgets/HoverPress.h"

#include <QFrame>

#include <functional>

namespace Pages {

// A clickable row of the pop-ups and some pages: a rounded highlight that fades in on hover, and
// an accent tint with a light outline while selected. Lay the row's content into its own layout
// and make the content transparent for mouse events so clicks reach the row. GUI thread only.
class HoverRow : public QFrame
{
public:
    explicit HoverRow(QWidget *parent = nullptr);
    ~HoverRow() override;

    std::function<void()> onClick; // a left release inside the row; may delete the row
    bool selected = false;         // the owner repaints after changing it
    HoverPress mouse;              // its hover fades the highlight in

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace Pages
