#pragma once

class QPushButton;
class QVBoxLayout;
class QWidget;

class CardFrame;

// How a step of the new-instance page is laid out: a card that takes the height, with the
// step's button row to go below it in layout.
struct NewInstanceStepFrame {
    QVBoxLayout *layout;
    CardFrame *card;
};

// Lays step out so and returns its layout and card.
NewInstanceStepFrame layOutNewInstanceStep(QWidget *step);

// Return and Enter anywhere in the step press its primary button, while it can be pressed.
void pressOnReturn(QWidget *step, QPushButton *primary);
