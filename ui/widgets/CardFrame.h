#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QFrame>


// The rounded card behind settings groups, account rows and content rows. Owners that want the
// hover glow set `hoverable` and call setupAnimation(hover, card, 160, OutCubic) right after
// construction. Subclasses keep the enter, leave and paint handlers and paint on top. GUI thread.
class CardFrame : public QFrame
{
public:
    explicit CardFrame(QWidget *parent = nullptr);
    ~CardFrame() override;

    bool selected = false; // accent look, which ignores hover; the owner repaints
    bool hoverable = false;
    AnimatedValue hover;

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

