#pragma once

#include <QPushButton>

// A push button that paints its styled look in bands of a few device rows (see paintInBands).
// A button's rounded border alone makes enough spans for Qt to hand the fill to the thread pool
// and wait for it; the hero's button does that with every frame of the sky behind it. The pixels
// are those of a plain QPushButton. GUI thread only.
class BandedPushButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};
