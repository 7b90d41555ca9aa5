/*
 * Gives a step its column layout with a card that takes the spare height, and ties the keyboard's
 * confirming keys to the step's main button.
 */
#include "ui/window/pages/NewInstanceStepFrame.h"

#include "ui/widgets/CardFrame.h"

#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

NewInstanceStepFrame layOutNewInstanceStep(QWidget *step)
{
    auto *layout = new QVBoxLayout(step);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(12);
    auto *card = new CardFrame(step);
    layout->addWidget(card, 1);
    return {layout, card};
}

void pressOnReturn(QWidget *step, QPushButton *primary)
{
    // Qt has separate key codes for the main Return key and the keypad's Enter, so each needs its
    // own shortcut.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *shortcut = new QShortcut(QKeySequence(key), step);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, primary, [primary] {
            if (primary->isEnabled() && primary->isVisible())
                primary->click();
        });
    }
}
