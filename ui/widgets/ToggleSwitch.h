#pragma once

#include "ui/widgets/AnimatedValue.h"

#include <QAbstractButton>

// The 42 x 24 on/off switch of the settings pages, used through the checkable-button interface;
// its knob slides for 150 ms on every toggle. GUI thread only.
class ToggleSwitch : public QAbstractButton
{
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    ~ToggleSwitch() override;

    // Sets the state with the knob already in place: no slide and no `toggled`.
    void setCheckedWithoutAnimation(bool checked);
    // The knob from 0.0 (off) to 1.0 (on); setting it stops a slide under way.
    double knobPosition() const { return m_slide.value; }
    void setKnobPosition(double position);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AnimatedValue m_slide;
};
